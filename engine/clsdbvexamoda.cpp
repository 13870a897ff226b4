#include "clsdbvexamoda.h"

#include "platform/ocultar.h"

clsDBVexaMODA::clsDBVexaMODA() = default;

clsDBVexaMODA::~clsDBVexaMODA()
{
    if (ruta().conDestino && ruta().conDestino->State() == platform::db::adStateOpen) {
        try {
            ruta().conDestino->Close();
        } catch (const platform::Error&) {
            // Closing on release must not throw out of a destructor.
        }
    }
    ruta().conDestino.reset();
    platform::ocultar::borrar(mstrPasswordSQL);
}

#include "reparacion.h"

#include "platform/error.h"

namespace corridas {

Fin Reparar(const OpcionesReparacion&, const ContextoCorrida&, Informe&)
{
    throw platform::Error(platform::errors::kInvalidCall, QStringLiteral("Reparar"));
}

} // namespace corridas

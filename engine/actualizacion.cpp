#include "clsdbvexamoda.h"

#include "platform/sistema/sistema.h"

void clsDBVexaMODA::ActualizarBaseDatos(const QString& Path_VexaDDUPDATE)
{
    try {
        const QString carpeta = Path_VexaDDUPDATE.left(Path_VexaDDUPDATE.lastIndexOf(QLatin1Char('\\')) + 1);
        // The updater's interface: five unquoted arguments, the password among them.
        const QString linea = Path_VexaDDUPDATE + QStringLiteral(" ") + ruta().srvDestino + QStringLiteral("  ") + ruta().dbDestino +
                              QStringLiteral(" ") + mstrSNP_File + QStringLiteral(" ") + mstrUsuarioSQL + QStringLiteral(" ") +
                              mstrPasswordSQL;
        platform::sistema::iniciarProceso(linea, carpeta);
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("ActualizarBaseDatos"), e.description());
    }
}

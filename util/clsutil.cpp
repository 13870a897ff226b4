#include "clsutil.h"

#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/red/componente.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"

QString clsUtil::ObtenerPath_VexaDBUPDATE()
{
    for (char letra = 'C'; letra <= 'F'; ++letra) {
        const QString ruta = QLatin1Char(letra) +
                             QStringLiteral(":\\Vexa\\VexaGest\\Comun\\VexaDBUPDATE\\VexaDBUPDATE_2000\\VexaDBUPDATE.exe");
        if (platform::sistema::existeArchivo(ruta)) return ruta;
    }
    return QString();
}

bool clsUtil::Ping(const platform::Variant& strHost)
{
    try {
        const std::unique_ptr<platform::red::clsSock> sock = platform::red::CreateObject(QStringLiteral("ZIDedodez.clsSock"));
        platform::Variant host = strHost;
        bool respuesta = false;
        for (int intento = 0; intento < 3 && !respuesta; ++intento) {
            respuesta = sock->PingIp(host, host).toBoolean();
            platform::ui::current().DoEvents();
            // Asked to stop (its window has gone): no further try.
            if (const auto* parada = platform::db::Cancelacion::delHilo(); parada && parada->cancelada()) break;
        }
        return respuesta;
    } catch (const platform::Error& e) {
        throw e.tagged(QStringLiteral("ADVERTENCIA [Ping]: "));
    }
}

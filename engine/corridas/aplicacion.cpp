#include "aplicacion.h"

namespace corridas {

QString nombreAplicacion(Aplicacion a)
{
    switch (a) {
    case Aplicacion::VexaMODA: return QStringLiteral("VexaMODA");
    case Aplicacion::VexaGest: return QStringLiteral("VexaGest");
    case Aplicacion::VexaPOS: break;
    }
    return QStringLiteral("VexaPOS");
}

std::optional<Aplicacion> aplicacionDeNombre(const QString& nombre)
{
    for (Aplicacion a : {Aplicacion::VexaPOS, Aplicacion::VexaMODA, Aplicacion::VexaGest})
        if (nombre == nombreAplicacion(a)) return a;
    return std::nullopt;
}

QString baseDatosAplicacion(Aplicacion a)
{
    switch (a) {
    case Aplicacion::VexaMODA: return QStringLiteral("VexaMODA");
    case Aplicacion::VexaGest: return QStringLiteral("VexaDis");
    case Aplicacion::VexaPOS: break;
    }
    return QStringLiteral("VexaDis_TPV");
}

QString snpAplicacion(Aplicacion a)
{
    return nombreAplicacion(a) + QStringLiteral(".snp");
}

} // namespace corridas

#include "sock_sqlserver.h"

#include "../empresa/claves.h"
#include "../empresa/settings.h"
#include "origen_datos.h"
#include "sockets.h"

namespace platform::red {

namespace {

constexpr int kLimitePredeterminado = 1500;

std::chrono::milliseconds limitePing()
{
    bool ok = false;
    const int ms = empresa::settings::value(empresa::claves::kLimitePing).toInt(&ok);
    return std::chrono::milliseconds(ok && ms > 0 ? ms : kLimitePredeterminado);
}

} // namespace

Variant clsSockSqlServer::PingIp(Variant& host, Variant&)
{
    const std::optional<OrigenDatos> origen = analizarOrigenDatos(host.toString());
    if (!origen) return false;
    const Plazo plazo = std::chrono::steady_clock::now() + limitePing();
    uint16_t puerto = origen->puerto;
    if (puerto == 0) {
        const std::optional<uint16_t> dado = puertoDeInstancia(origen->host, origen->instancia, plazo);
        if (!dado) return false;
        puerto = *dado;
    }
    return conectarTcp(origen->host, puerto, plazo);
}

} // namespace platform::red

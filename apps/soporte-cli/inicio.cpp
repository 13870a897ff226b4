#include "inicio.h"

#include "salida.h"

#include "engine/corridas/empresa.h"
#include "engine/corridas/registro.h"
#include "platform/db/connection.h"
#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/claves.h"
#include "platform/error.h"
#include "startup/modprincipal.h"

namespace cli {

int InterfazConsola::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    using namespace platform::ui;
    aErrores(QStringLiteral("soporte-cli: ") + (title.isEmpty() ? QString() : title + QStringLiteral(": ")) +
             QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (buttons & 7) {
    case vbYesNo:
    case vbYesNoCancel: return vbNo;
    case vbRetryCancel: return vbCancel;
    case vbOKCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}

Central abrirCentral()
{
    try {
        platform::empresa::cConfiguracion configuracion;
        configuracion.Inicializar(platform::empresa::claves::kAplicacionCentral);
        configuracion.LeerConfiguracion();
    } catch (const platform::Error& e) {
        throw ErrorDeConfiguracion(e.description());
    }
    Central central;
    if (!modPrincipal::Main([&](std::shared_ptr<platform::db::Connection> c) { central.conexion = std::move(c); }))
        return {};
    central.servidor = corridas::nombreServidor(central.conexion.get());
    central.base = modPrincipal::strDBCentral;
    return central;
}

std::shared_ptr<platform::empresa::cEmpresa> empresaDe(const Central& central)
{
    return corridas::crearEmpresa(central.conexion);
}

} // namespace cli

#include "modprincipal.h"

#include "platform/db/connection.h"
#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/claves.h"
#include "platform/empresa/settings.h"
#include "platform/error.h"
#include "platform/ocultar.h"
#include "platform/ui/ui.h"

#include <exception>

namespace modPrincipal {

namespace {

// Which server the failed central connection was for, and through which
// driver: what a support engineer checks first. Neither is a secret.
QString detalleDeConexion(const platform::db::Connection& conexion)
{
    QString detalle = QStringLiteral("\n\nServidor: %1").arg(conexion.property(QStringLiteral("Data Source")));
    if (!conexion.Driver().isEmpty())
        detalle += QStringLiteral("\nControlador ODBC: %1").arg(conexion.Driver());
    return detalle;
}

} // namespace

QString strDBCentral;
bool bEsVexaMODA = false;
std::shared_ptr<platform::db::Connection> cnnServidor;

bool Main(const MostrarMenu& mostrarMenu)
{
    using platform::empresa::cConfiguracion;
    using platform::empresa::cDescifrador;

    QString descripcion;
    bool abriendo = false;
    try {
        auto configuracion = std::make_unique<cConfiguracion>();
        configuracion->Inicializar(platform::empresa::claves::kAplicacionCentral);
        configuracion->LeerConfiguracion();
        strDBCentral = configuracion->BaseDatos();

        cnnServidor = std::make_shared<platform::db::Connection>();
        cnnServidor->EsCentral = true;
        cnnServidor->ConnectionTimeout = configuracion->TimeoutConexion();
        cnnServidor->CommandTimeout = configuracion->TimeoutComando();
        // The plain string lives only in the connection: never shown or logged.
        auto descifrador = std::make_unique<cDescifrador>();
        cnnServidor->ConnectionString = descifrador->Descifrar(configuracion->CadenaConexion(),
                                                               platform::empresa::settings::claveDescifrado());
        abriendo = true;
        platform::ocultar::recordar(cnnServidor->ConnectionString);
        cnnServidor->Open(QString(), QString(), QString(), platform::db::adOptionUnspecified);
        abriendo = false;

        descifrador.reset();
        configuracion.reset();

        mostrarMenu(cnnServidor);
        return true;
    } catch (const platform::Error& e) {
        descripcion = e.description();
    } catch (const std::exception& e) {
        descripcion = QString::fromLocal8Bit(e.what());
    }
    if (abriendo)
        descripcion += detalleDeConexion(*cnnServidor);
    platform::ui::current().MsgBox(descripcion, platform::ui::vbCritical);
    return false;
}

} // namespace modPrincipal

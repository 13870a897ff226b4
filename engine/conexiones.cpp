#include "clsdbvexamoda.h"

#include "explicacion.h"
#include "tiempo_limite.h"
#include "platform/db/cancelacion.h"
#include "platform/db/recordset.h"
#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/claves.h"
#include "platform/empresa/settings.h"

#include <algorithm>

#include <QThread>

using platform::db::Connection;
using platform::db::Recordset;

std::shared_ptr<Connection> clsDBVexaMODA::GetConnection(const QString& server, const QString& database)
{
    try {
        CargarCredenciales();
        auto connection = std::make_shared<Connection>();
        connection->ConnectionTimeout = TiempoLimite();
        connection->CommandTimeout = TiempoLimite();
        connection->Provider = QStringLiteral("sqloledb");
        connection->setProperty(QStringLiteral("Data Source"), server);
        connection->setProperty(QStringLiteral("Initial Catalog"), database);
        connection->setProperty(QStringLiteral("User ID"), mstrUsuarioSQL);
        connection->setProperty(QStringLiteral("Password"), mstrPasswordSQL);
        // No call stops an attempt in progress: the window that waits is told, and stops waiting.
        struct Conectando {
            platform::db::Cancelacion* c;
            explicit Conectando(platform::db::Cancelacion* c) : c(c) { if (c) c->setConectando(true); }
            ~Conectando() { if (c) c->setConectando(false); }
        } conectando(mContexto.cancelacion.get());
        avisarPaso(QStringLiteral("Conectando con %1...").arg(server));
        struct FinDelIntento {
            clsDBVexaMODA* motor;
            ~FinDelIntento() { motor->avisarPaso(QString()); }
        } finDelIntento{this};
        connection->Open(QString(), QString(), QString(), platform::db::adOptionUnspecified);
        const platform::db::EstadoCifrado estado = connection->Cifrado();
        auto it = std::find_if(mSesiones.begin(), mSesiones.end(), [&](const auto& s) { return s.first == server; });
        if (it == mSesiones.end()) {
            mSesiones.emplace_back(server, estado);
        } else {
            it->second.sesionCifrada = it->second.sesionCifrada && estado.sesionCifrada;
            it->second.certificadoComprobado = it->second.certificadoComprobado && estado.certificadoComprobado;
        }
        return connection;
    } catch (const platform::Error& e) {
        throw platform::Error(e.number(), motor::conExplicacion(e, server), e.nativeError()).tagged(QStringLiteral("[GetConnection] "));
    }
}

void clsDBVexaMODA::CargarCredenciales()
{
    try {
        platform::empresa::cConfiguracion configuracion;
        configuracion.Inicializar(platform::empresa::claves::kAplicacionMotor);
        configuracion.LeerConfiguracion();
        platform::empresa::cDescifrador descifrador;
        const QString clave = platform::empresa::settings::claveDescifrado();
        mstrUsuarioSQL = descifrador.Descifrar(configuracion.Usuario(), clave);
        mstrPasswordSQL = descifrador.Descifrar(configuracion.Clave(), clave);
    } catch (const platform::Error&) {
        // Settings that cannot be read leave the engine's own login.
        if (mstrUsuarioSQL.isEmpty()) mstrUsuarioSQL = platform::empresa::settings::usuarioReserva();
        if (mstrPasswordSQL.isEmpty()) mstrPasswordSQL = platform::empresa::settings::claveReserva();
    }
}

QStringList clsDBVexaMODA::LineasCifrado() const
{
    QStringList lineas;
    for (const auto& [servidor, estado] : mSesiones) lineas << platform::db::textoCifrado(servidor, estado);
    return lineas + mLoginsEnClaro;
}

int32_t clsDBVexaMODA::TiempoLimite()
{
    if (!mTiempoLimite) mTiempoLimite = motor::leerTiempoLimite(mContexto.registrarFallo);
    return *mTiempoLimite;
}

std::shared_ptr<Connection> clsDBVexaMODA::ConexionDestino()
{
    if (!ruta().conDestino || ruta().conDestino->State() == platform::db::adStateClosed)
        ruta().conDestino = GetConnection(ruta().srvDestino, ruta().dbDestino);
    return ruta().conDestino;
}

std::shared_ptr<Connection> clsDBVexaMODA::ConexionDestinoTrasCorte()
{
    for (int intento = 1;; ++intento) {
        try {
            return ConexionDestino();
        } catch (const platform::Error&) {
            if (intento == 3) throw;
            QThread::msleep(500);
        }
    }
}

QString clsDBVexaMODA::ObtenerVersionServidor(Connection& connection)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT @@Version"), connection, platform::db::adOpenForwardOnly,
            platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    const QString version = rs.Fields(0).Value.toString();
    QString clase = QStringLiteral("2008");
    if (version.startsWith(QStringLiteral("Microsoft SQL Server  2000"))) clase = QStringLiteral("2000");
    else if (version.startsWith(QStringLiteral("Microsoft SQL Server 2005"))) clase = QStringLiteral("2005");
    rs.Close();
    return clase;
}

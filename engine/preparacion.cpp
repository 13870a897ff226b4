#include "clsdbvexamoda.h"

#include "errores.h"
#include "nombres.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "corridas/textos.h"
#include "platform/ui/ui.h"

using namespace nombres;
using platform::db::Command;
using platform::db::Recordset;

QString clsDBVexaMODA::ConsultaBaseDatos(const QString& version, const QString& baseDatos)
{
    const QString catalogo =
        version == QStringLiteral("2000") ? QStringLiteral("master.dbo.sysdatabases") : QStringLiteral("master.sys.sysdatabases");
    return QStringLiteral("SELECT Name FROM ") + catalogo + QStringLiteral(" WHERE Name = N'") + comillas(baseDatos) +
           QStringLiteral("'");
}

void clsDBVexaMODA::CrearDBDestino()
{
    std::shared_ptr<platform::db::Connection> master;
    try {
        master = GetConnection(ruta().srvDestino, QStringLiteral("master"));
        const QString existe = ConsultaBaseDatos(ObtenerVersionServidor(*master), ruta().dbDestino);
        if (mbEliminarBDDestino) {
            using namespace platform::ui;
            const int respuesta = !mbConfirmarEliminarBDDestino
                                      ? vbYes
                                      : Preguntar(corridas::preguntaEliminarDestino(ruta().srvDestino, ruta().dbDestino));
            if (respuesta != vbYes)
                throw platform::Error(motor::errores::kCanceladoPorUsuario, QStringLiteral("Operación cancelada por el usuario."));
            master->Execute(QStringLiteral("IF (EXISTS(") + existe + QStringLiteral(")) DROP DATABASE ") + suelto(ruta().dbDestino),
                            nullptr, platform::db::adOptionUnspecified);
        }
        master->Execute(QStringLiteral("IF (NOT EXISTS(") + existe + QStringLiteral(")) CREATE DATABASE ") + suelto(ruta().dbDestino),
                        nullptr, platform::db::adOptionUnspecified);
        master->Close();
    } catch (const platform::Error& e) {
        if (master && master->State() == platform::db::adStateOpen) master->Close();
        throw e.tagged(QStringLiteral("[CrearDBDestino] "));
    }
}

QString clsDBVexaMODA::ConsultaServidorVinculado(const QString& version, const QString& server)
{
    return (version == QStringLiteral("2000") ? QStringLiteral("SELECT * FROM master.dbo.sysservers where srvname ='")
                                              : QStringLiteral("SELECT * FROM master.sys.sysservers where srvname ='")) +
           comillas(server) + QStringLiteral("'");
}

void clsDBVexaMODA::VincularServidor(const QString& server)
{
    try {
        const QString consulta = ConsultaServidorVinculado(ObtenerVersionServidor(*ConexionDestino()), server);
        Recordset rs;
        rs.Open(consulta, *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        if (rs.Eof()) {
            using namespace platform::db;
            Command alta;
            alta.CommandType = adCmdStoredProc;
            alta.CommandText = QStringLiteral("sp_addlinkedserver");
            alta.ActiveConnection = ConexionDestino().get();
            alta.AppendParameter(alta.CreateParameter(QStringLiteral("server"), adBSTR, adParamInput, server.size(), server));
            alta.Execute(nullptr, adOptionUnspecified);

            // The mapping is for the engine's own login only, so that other
            // logins of the target server cannot read the source through it.
            Command login;
            login.CommandType = adCmdStoredProc;
            login.CommandText = QStringLiteral("sp_addlinkedsrvlogin");
            login.ActiveConnection = ConexionDestino().get();
            login.AppendParameter(login.CreateParameter(QStringLiteral("rmtsrvname"), adBSTR, adParamInput, server.size(), server));
            login.AppendParameter(login.CreateParameter(QStringLiteral("useself"), adBSTR, adParamInput, 5, QStringLiteral("false")));
            login.AppendParameter(login.CreateParameter(QStringLiteral("locallogin"), adBSTR, adParamInput,
                                                        mstrUsuarioSQL.size(), mstrUsuarioSQL));
            login.AppendParameter(login.CreateParameter(QStringLiteral("rmtuser"), adBSTR, adParamInput,
                                                        mstrUsuarioSQL.size(), mstrUsuarioSQL));
            login.AppendParameter(login.CreateParameter(QStringLiteral("rmtpassword"), adBSTR, adParamInput,
                                                        mstrPasswordSQL.size(), mstrPasswordSQL));
            login.Execute(nullptr, adOptionUnspecified);
            if (!ConexionDestino()->Cifrado().sesionCifrada) {
                const QString aviso = QStringLiteral("ADVERTENCIA: el inicio de sesión del servidor vinculado %1 se ha "
                                                     "enviado a %2 sin cifrar")
                                          .arg(server, ruta().srvDestino);
                mLoginsEnClaro << aviso;
                if (mOyente) mOyente->Aviso(aviso);
            }
        }
        rs.Close();
    } catch (const platform::Error& e) {
        throw e.tagged(QStringLiteral("[VincularServidor] "));
    }
}

// What the repair looks at before it changes anything, and how it puts the
// database back when it stops short of dropping it.

#include "clsdbvexamoda.h"

#include "errores.h"
#include "nombres.h"
#include "platform/db/recordset.h"
#include "corridas/textos.h"
#include "platform/ui/ui.h"

#include <optional>

using namespace nombres;
using namespace motor::errores;
using platform::db::Recordset;

namespace {

constexpr int32_t kStatusSospechosa = 256;   // sysdatabases.status on 2000: not recovered
constexpr int32_t kStatusEmergencia = 32768;  // sysdatabases.status on 2000: emergency mode

void ejecutar(platform::db::Connection& c, const QString& sql) { c.Execute(sql, nullptr, platform::db::adOptionUnspecified); }

} // namespace

// One query for the database and its scratch name; nothing is changed before the caller may go on.
clsDBVexaMODA::EstadoInicial clsDBVexaMODA::ComprobarAntesDeReparar()
{
    EstadoInicial estado;
    bool existe = false, existeCopia = false;
    {
        auto master = GetConnection(ruta().srvOrigen, QStringLiteral("master"));
        estado.version = ObtenerVersionServidor(*master);
        const bool es2000 = estado.version == QStringLiteral("2000");
        const QString nombres = QStringLiteral("N'") + comillas(ruta().dbOrigen) + QStringLiteral("', N'") + comillas(ruta().dbDestino) +
                                QStringLiteral("'");
        Recordset rs;
        rs.Open((es2000 ? QStringLiteral("SELECT name, status FROM master.dbo.sysdatabases WHERE name IN (")
                        : QStringLiteral("SELECT name, state_desc FROM master.sys.databases WHERE name IN (")) +
                    nombres + QStringLiteral(")"),
                *master, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
        while (!rs.Eof()) {
            const QString nombre = rs.Fields(0).Value.toString();
            if (nombre.compare(ruta().dbDestino, Qt::CaseInsensitive) == 0) {
                existeCopia = true;
            } else {
                existe = true;
                if (es2000) {
                    estado.status = rs.Fields(1).Value.toLong();
                    estado.sospechosa = (estado.status & (kStatusSospechosa | kStatusEmergencia)) != 0;
                } else {
                    const QString s = rs.Fields(1).Value.toString();
                    estado.sospechosa = s == QStringLiteral("SUSPECT") || s == QStringLiteral("RECOVERY_PENDING") ||
                                        s == QStringLiteral("EMERGENCY");
                }
            }
            rs.MoveNext();
        }
        rs.Close();
        master->Close();
    }
    if (!existe)
        throw platform::Error(kNoExiste, QStringLiteral("La base de datos ") + ruta().dbOrigen +
                                             QStringLiteral(" no existe: no se ha cambiado nada."));
    if (existeCopia)
        throw platform::Error(kCopiaAnterior,
                              QStringLiteral("Ya existe la base de datos ") + ruta().dbDestino +
                                  QStringLiteral(", que puede contener la copia de un intento anterior de reparar ") + ruta().dbOrigen +
                                  QStringLiteral(": no se ha cambiado nada. Revise su contenido y elimínela o cámbiele el nombre "
                                                 "antes de volver a reparar."));
    if (!estado.sospechosa) {
        using namespace platform::ui;
        if (Preguntar(corridas::preguntaReparacionNoSospechosa(ruta().dbOrigen)) != vbYes)
            throw platform::Error(kCanceladoPorUsuario, QStringLiteral("Operación cancelada por el usuario."));
    }
    return estado;
}

// Puts a database that was not suspect back in the state it had; a suspect
// one stays in emergency mode, where its data can still be read. Answers the
// line that says where it was left.
QString clsDBVexaMODA::DejarOrigen(const EstadoInicial& estado)
{
    const QString bd = ruta().dbOrigen;
    if (estado.sospechosa)
        return bd + QStringLiteral(": en modo de emergencia (EMERGENCY), con sus datos legibles para recuperarlos a mano");
    try {
        auto master = GetConnection(ruta().srvOrigen, QStringLiteral("master"));
        if (estado.version != QStringLiteral("2000")) {
            ejecutar(*master, QStringLiteral("ALTER DATABASE ") + suelto(bd) + QStringLiteral(" SET ONLINE"));
            master->Close();
            return bd + QStringLiteral(": de nuevo en línea (ONLINE), sin cambios");
        }
        const QString abrir = QStringLiteral("sp_configure 'allow updates', 1 reconfigure with override ");
        const QString escribir = QStringLiteral("UPDATE sysdatabases set status = ") + QString::number(estado.status) +
                                 QStringLiteral(" WHERE name = '") + comillas(bd) + QStringLiteral("'");
        std::optional<platform::Error> fallo;
        // A connection lost on the way gets one more try on a new one.
        for (int intento = 0; intento < 2; ++intento) {
            try {
                if (intento > 0) master = GetConnection(ruta().srvOrigen, QStringLiteral("master"));
                ejecutar(*master, abrir);
                ejecutar(*master, escribir);
                fallo.reset();
                break;
            } catch (const platform::Error& e) {
                fallo = e;
                if (master->State() == platform::db::adStateOpen) break;
            }
        }
        CerrarCatalogo(master.get());
        if (master->State() == platform::db::adStateOpen) master->Close();
        if (fallo) {
            avisarError(QStringLiteral("Restaurar ") + bd, fallo->description());
            return bd + QStringLiteral(": sigue en modo de emergencia, sin cambios; no se pudo volver a poner en línea. Ejecute en "
                                       "master: ") +
                   abrir + QStringLiteral("; ") + escribir + QStringLiteral("; sp_configure 'allow updates', 0 reconfigure with override");
        }
        return bd + QStringLiteral(": se ha vuelto a escribir su estado anterior, sin cambios; puede que SQL Server tenga que "
                                   "reiniciarse para verla en línea");
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Restaurar ") + bd, e.description());
        return bd + QStringLiteral(": sigue en modo de emergencia, sin cambios; no se pudo volver a poner en línea");
    }
}

// The scratch database this repair has just created, before anything was
// copied into it; a failure to drop it leaves it for the next attempt to name.
void clsDBVexaMODA::EliminarCopiaVacia()
{
    try {
        auto master = GetConnection(ruta().srvDestino, QStringLiteral("master"));
        ejecutar(*master, QStringLiteral("DROP DATABASE ") + suelto(ruta().dbDestino));
        master->Close();
    } catch (const platform::Error&) {
    }
}

#include "clsdbvexamoda.h"

#include "errores.h"
#include "nombres.h"
#include "platform/db/cancelacion.h"
#include "corridas/textos.h"
#include "platform/db/recordset.h"
#include "platform/ui/ui.h"
#include "util/clsutil.h"

#include <optional>

using namespace nombres;
using namespace platform::ui;

// 2000: the system catalog must not stay writable for everyone, whatever
// failed before. Put back over the connection given, else over a new one;
// when neither can, the repair's last lines say so, with the statement to run
// by hand. Answers whether it was put back.
bool clsDBVexaMODA::CerrarCatalogo(platform::db::Connection* master)
{
    const QString sql = QStringLiteral("sp_configure 'allow updates', 0 reconfigure with override");
    if (master && master->State() == platform::db::adStateOpen) {
        try {
            master->Execute(sql, nullptr, platform::db::adOptionUnspecified);
            return true;
        } catch (const platform::Error&) {
        }
    }
    try {
        auto nueva = GetConnection(ruta().srvOrigen, QStringLiteral("master"));
        nueva->Execute(sql, nullptr, platform::db::adOptionUnspecified);
        nueva->Close();
        return true;
    } catch (const platform::Error& e) {
        mEstadoFinal << QStringLiteral("'allow updates' sigue activado en ") + ruta().srvOrigen +
                            QStringLiteral(" (") + e.description() + QStringLiteral("); ejecute en master: ") + sql;
        return false;
    }
}

void clsDBVexaMODA::ActivarModoEmergencia()
{
    auto master = GetConnection(ruta().srvOrigen, QStringLiteral("master"));
    if (ObtenerVersionServidor(*master) == QStringLiteral("2000")) {
        master->Execute(QStringLiteral("sp_configure 'allow updates', 1 reconfigure with override "), nullptr,
                        platform::db::adOptionUnspecified);
        try {
            master->Execute(QStringLiteral("UPDATE sysdatabases set status = status | -32768 WHERE name = '") +
                                comillas(ruta().dbOrigen) + QStringLiteral("'"),
                            nullptr, platform::db::adOptionUnspecified);
        } catch (const platform::Error&) {
            CerrarCatalogo(master.get());
            throw;
        }
        CerrarCatalogo(master.get());
    } else {
        master->Execute(QStringLiteral("ALTER DATABASE ") + suelto(ruta().dbOrigen) + QStringLiteral(" SET EMERGENCY"), nullptr,
                        platform::db::adOptionUnspecified);
    }
    master->Close();
}

void clsDBVexaMODA::RepararBD()
{
    ComprobarBasesDatos();
    mbCopiaDeVuelta = false;
    mEstadoFinal.clear();
    const EstadoInicial estado = ComprobarAntesDeReparar();

    ComprobarCancelacion();
    CrearDBDestino();
    try {
        ComprobarCancelacion();
        ActivarModoEmergencia();
    } catch (const platform::Error&) {
        // The emergency step may have gone through before its answer was lost:
        // a database that was not suspect is put back as it was.
        if (!Cancelada() && !estado.sospechosa) mEstadoFinal << DejarOrigen(estado);
        EliminarCopiaVacia();
        throw;
    }
    try {
        ComprobarCancelacion();
        ImportarTodasTablas();
    } catch (const platform::Error&) {
        const QString origen = DejarOrigen(estado);
        if (Cancelada())
            mEstadoFinal << origen
                         << ruta().dbDestino + QStringLiteral(": copia incompleta de ") + ruta().dbOrigen + QStringLiteral(", conservada");
        throw;
    }

    // The suspect database is dropped only when the copy holds all of it.
    if (!CompararCopia()) {
        mEstadoFinal << QStringLiteral("Reparación detenida: la copia en ") + ruta().dbDestino + QStringLiteral(" no coincide con ") +
                            ruta().dbOrigen + QStringLiteral("; no se ha eliminado ninguna base de datos.")
                     << DejarOrigen(estado)
                     << ruta().dbDestino + QStringLiteral(": copia incompleta de ") + ruta().dbOrigen + QStringLiteral(", conservada");
        return;
    }
    const auto cancelada = [&] {
        mEstadoFinal << QStringLiteral("Reparación cancelada: no se ha eliminado ninguna base de datos.") << DejarOrigen(estado)
                     << ruta().dbDestino + QStringLiteral(": copia completa de ") + ruta().dbOrigen + QStringLiteral(", conservada");
        ComprobarCancelacion();
    };
    if (Cancelada()) cancelada();
    if (Preguntar(corridas::preguntaEliminarOrigenReparacion(ruta().dbOrigen, ruta().dbDestino, LineaComprobacion())) != vbYes) {
        mEstadoFinal << QStringLiteral("Reparación cancelada: no se ha eliminado ninguna base de datos.") << DejarOrigen(estado)
                     << ruta().dbDestino + QStringLiteral(": copia completa de ") + ruta().dbOrigen + QStringLiteral(", conservada");
        return;
    }
    // From the drop of the source to the end of the copy back no stop is
    // accepted: the data would then stand in the scratch database alone.
    if (mContexto.cancelacion && !mContexto.cancelacion->proteger()) cancelada();

    // From here on a failing step does not stop the repair.
    auto repetir = [&](const QString& sentencia, corridas::ClasePregunta clase, const QString& aviso) {
        int respuesta = vbRetry;
        std::optional<platform::Error> fallo;
        do {
            fallo.reset();
            try {
                ConexionDestino()->Execute(sentencia, nullptr, platform::db::adOptionUnspecified);
            } catch (const platform::Error& e) {
                fallo = e;
                respuesta = Preguntar(corridas::preguntaReintentar(clase, aviso, ruta().dbOrigen, e.description()));
            }
        } while (fallo && respuesta == vbRetry);
    };
    repetir(QStringLiteral("DROP DATABASE ") + suelto(ruta().dbOrigen), corridas::ClasePregunta::ReintentarEliminarOrigen,
            QStringLiteral("No se pudo eliminar la base de datos ."));
    repetir(QStringLiteral("CREATE DATABASE ") + suelto(ruta().dbOrigen), corridas::ClasePregunta::ReintentarCrearOrigen,
            QStringLiteral("No se pudo crear la base de datos ."));

    auto soltarDestino = [&] {
        if (ruta().conDestino && ruta().conDestino->State() == platform::db::adStateOpen) {
            try {
                ruta().conDestino->Close();
            } catch (const platform::Error&) {
            }
        }
    };
    // The copy back is the same route the other way round, on a connection of
    // its own; it stays the engine's route, so what follows a repair (the
    // counters) works on the recreated database.
    soltarDestino();
    mRuta = mRuta.invertida();
    avisarImportInfo(TextoCopiaDeVuelta() + ruta().dbOrigen + QStringLiteral(" a ") + ruta().dbDestino);

    mbCopiaDeVuelta = true;
    try {
        ImportarTodasTablas();
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Copiando datos a ") + ruta().dbDestino, e.description());
    }
    if (mContexto.cancelacion) mContexto.cancelacion->desproteger();
    // The scratch database is now the only whole copy: it is offered for
    // dropping only when the recreated database holds all of it. Compared
    // before the updater starts changing the recreated database.
    const bool completa = CompararCopia();

    try {
        clsUtil util;
        ActualizarBaseDatos(util.ObtenerPath_VexaDBUPDATE());
    } catch (const platform::Error&) {
    }

    if (!completa) {
        mEstadoFinal << QStringLiteral("Reparación incompleta: ") + ruta().dbDestino + QStringLiteral(" no coincide con ") + ruta().dbOrigen +
                            QStringLiteral("; no se elimina ") + ruta().dbOrigen + QStringLiteral(".")
                     << ruta().dbDestino + QStringLiteral(": recreada, con una copia incompleta de los datos")
                     << ruta().dbOrigen + QStringLiteral(": copia completa de los datos, conservada");
        return;
    }
    if (Cancelada()) {
        mEstadoFinal << ruta().dbOrigen + QStringLiteral(": copia completa de los datos, conservada");
        ComprobarCancelacion();
    }
    const QString reparada = ruta().dbDestino + QStringLiteral(": reparada, con todos los datos de la copia");
    if (Preguntar(corridas::preguntaEliminarCopiaReparacion(ruta().dbOrigen, LineaComprobacion())) != vbYes) {
        mEstadoFinal << reparada << ruta().dbOrigen + QStringLiteral(": copia completa de los datos, conservada");
        return;
    }

    soltarDestino();
    try {
        ConexionDestino()->Execute(QStringLiteral("DROP DATABASE ") + suelto(ruta().dbOrigen), nullptr,
                                   platform::db::adOptionUnspecified);
        mEstadoFinal << reparada << ruta().dbOrigen + QStringLiteral(": eliminada");
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Eliminar ") + ruta().dbOrigen, e.description());
        mEstadoFinal << reparada << ruta().dbOrigen + QStringLiteral(": no se pudo eliminar; conserva la copia de los datos");
    }
}

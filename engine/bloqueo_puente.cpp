#include "clsdbvexamoda.h"

#include "bloqueo_puente.h"
#include "nombres.h"
#include "platform/db/cancelacion.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>

using namespace nombres;

namespace {

// How long one request waits at the server before the engine looks at Cancelar and its limit again.
constexpr int32_t kEsperaPorIntentoMs = 1000;

} // namespace

QString BloqueoPuente::sentenciaTomar(const QString& recurso, int32_t esperaMs)
{
    // A time-out is a negative return code, not an error.
    return QStringLiteral("DECLARE @r int\nEXEC @r = sp_getapplock @Resource = N'%1', @LockMode = 'Exclusive',"
                          " @LockOwner = 'Session', @LockTimeout = %2\nSELECT @r")
        .arg(comillas(recurso))
        .arg(esperaMs);
}

QString BloqueoPuente::sentenciaSoltar(const QString& recurso)
{
    return QStringLiteral("EXEC sp_releaseapplock @Resource = N'%1', @LockOwner = 'Session'").arg(comillas(recurso));
}

BloqueoPuente::~BloqueoPuente()
{
    if (!m_conexion || m_conexion->State() != platform::db::adStateOpen) return;
    try {
        m_conexion->Execute(sentenciaSoltar(m_recurso), nullptr, platform::db::adOptionUnspecified);
    } catch (const platform::Error&) {
        // Closing the session below releases it all the same.
    }
    try {
        m_conexion->Close();
    } catch (const platform::Error&) {
    }
}

std::unique_ptr<BloqueoPuente> clsDBVexaMODA::BloquearPuente(const QString& servidor, const QString& puente,
                                                              const std::function<void()>& alEsperar)
{
    ComprobarCancelacion();
    auto conexion = GetConnection(servidor, QStringLiteral("master"));
    // Not granted: the session goes, and a request the server might still grant with it.
    struct Cerrar {
        std::shared_ptr<platform::db::Connection> c;
        ~Cerrar()
        {
            try {
                if (c && c->State() == platform::db::adStateOpen) c->Close();
            } catch (const platform::Error&) {
            }
        }
    } cerrar{conexion};
    QElapsedTimer plazo;
    plazo.start();
    bool avisado = false;
    for (;;) {
        int32_t codigo = -999;
        {
            const platform::db::Cancelacion::Armada armada(mContexto.cancelacion.get());
            auto rs = conexion->Execute(BloqueoPuente::sentenciaTomar(puente, kEsperaPorIntentoMs), nullptr,
                                        platform::db::adOptionUnspecified);
            if (!rs->Eof()) codigo = rs->Fields(0).Value.toLong();
            rs->Close();
        }
        if (codigo >= 0) {
            cerrar.c.reset();
            return std::make_unique<BloqueoPuente>(conexion, puente);
        }
        // A deadlock victim (-3) was not granted, as a time-out: asked again until the limit.
        if (codigo != -1 && codigo != -3)
            throw platform::Error(platform::errors::kTimeout,
                                  QStringLiteral("No se pudo reservar la base de datos puente ") + servidor + QStringLiteral(".") +
                                      puente + QStringLiteral(" (sp_getapplock devolvió ") + QString::number(codigo) +
                                      QStringLiteral("): no se ha cambiado nada."));
        ComprobarCancelacion();
        if (!avisado && alEsperar) alEsperar();
        avisado = true;
        if (plazo.elapsed() >= qint64(TiempoLimite()) * 1000)
            throw platform::Error(platform::errors::kTimeout,
                                  QStringLiteral("Otra actualización por puente sigue usando ") + servidor + QStringLiteral(".") +
                                      puente + QStringLiteral(" después de ") + QString::number(TiempoLimite()) +
                                      QStringLiteral(" segundos: no se ha cambiado nada. Vuelva a intentarlo cuando termine."));
    }
}

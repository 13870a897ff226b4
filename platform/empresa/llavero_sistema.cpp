#include "secretos.h"

#include <QCoreApplication>

#ifdef SOPORTE_QTKEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace platform::empresa::secretos {

namespace {

using Respuesta = Llavero::Respuesta;

const QString kServicio = QStringLiteral("SoporteTPV");

#ifdef SOPORTE_QTKEYCHAIN
Respuesta respuestaDe(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return Respuesta::Hecho;
    case QKeychain::EntryNotFound: return Respuesta::NoEsta;
    default: return Respuesta::SinLlavero;
    }
}

// Runs the job to its end. QtKeychain's jobs answer through the event loop,
// so there must be an application object.
Respuesta ejecutar(QKeychain::Job& job)
{
    if (!QCoreApplication::instance()) return Respuesta::SinLlavero;
    job.setAutoDelete(false);
    QEventLoop espera;
    QObject::connect(&job, &QKeychain::Job::finished, &espera, &QEventLoop::quit);
    job.start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    return respuestaDe(job.error());
}
#endif

class LlaveroDelSistema final : public Llavero {
public:
    Respuesta leer([[maybe_unused]] const QString& cuenta, [[maybe_unused]] QString& valor) override
    {
#ifdef SOPORTE_QTKEYCHAIN
        if (apagado()) return Respuesta::SinLlavero;
        QKeychain::ReadPasswordJob job(kServicio);
        job.setKey(cuenta);
        const Respuesta r = ejecutar(job);
        if (r == Respuesta::Hecho) valor = job.textData();
        return r;
#else
        return Respuesta::SinLlavero;
#endif
    }

    Respuesta escribir([[maybe_unused]] const QString& cuenta, [[maybe_unused]] const QString& valor) override
    {
#ifdef SOPORTE_QTKEYCHAIN
        if (apagado()) return Respuesta::SinLlavero;
        QKeychain::WritePasswordJob job(kServicio);
        job.setKey(cuenta);
        job.setTextData(valor);
        return ejecutar(job);
#else
        return Respuesta::SinLlavero;
#endif
    }

    Respuesta borrar([[maybe_unused]] const QString& cuenta) override
    {
#ifdef SOPORTE_QTKEYCHAIN
        if (apagado()) return Respuesta::SinLlavero;
        QKeychain::DeletePasswordJob job(kServicio);
        job.setKey(cuenta);
        return ejecutar(job);
#else
        return Respuesta::SinLlavero;
#endif
    }

private:
    static bool apagado() { return qEnvironmentVariable("SOPORTE_LLAVERO").compare(QLatin1String("no"), Qt::CaseInsensitive) == 0; }
};

} // namespace

Llavero& llaveroDelSistema()
{
    static LlaveroDelSistema llavero;
    return llavero;
}

} // namespace platform::empresa::secretos

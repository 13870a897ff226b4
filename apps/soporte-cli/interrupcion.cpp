#include "interrupcion.h"

#include "salida.h"

#include "platform/db/cancelacion.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <ctime>
#include <pthread.h>
#endif

namespace cli {

namespace {

#ifdef _WIN32
Interrupcion* gInterrupcion = nullptr;

BOOL WINAPI alControl(DWORD tipo)
{
    if (tipo != CTRL_C_EVENT && tipo != CTRL_BREAK_EVENT) return FALSE;
    if (gInterrupcion) gInterrupcion->interrumpir();
    return TRUE;
}
#else
sigset_t senales()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}
#endif

} // namespace

Interrupcion::Interrupcion()
{
#ifdef _WIN32
    gInterrupcion = this;
    SetConsoleCtrlHandler(alControl, TRUE);
#else
    // Blocked here, before any other thread is made, so every thread inherits
    // the mask and only the watcher takes the signal, where it may lock.
    const sigset_t s = senales();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
    m_vigilante = std::thread([this] {
        const sigset_t espera = senales();
        const timespec intervalo{0, 100'000'000};
        while (!m_fin) {
            if (sigtimedwait(&espera, nullptr, &intervalo) > 0) interrumpir();
        }
    });
#endif
}

Interrupcion::~Interrupcion()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(alControl, FALSE);
    gInterrupcion = nullptr;
#else
    m_fin = true;
    if (m_vigilante.joinable()) m_vigilante.join();
#endif
}

void Interrupcion::vigilar(std::shared_ptr<platform::db::Cancelacion> token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = std::move(token);
    if (m_token && m_recibida) m_token->cancelar();
}

void Interrupcion::setAviso(std::function<void(const QString&)> aviso)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aviso = std::move(aviso);
}

void Interrupcion::interrumpir()
{
    m_recibida = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Outside a run (the start, the till list, the checks before a run) nothing
    // has been changed: the program ends at once.
    if (!m_token) {
        aErrores(QStringLiteral("soporte-cli: interrumpido; no se ha cambiado nada."));
        std::_Exit(kCancelada);
    }
    const bool detenida = m_token->cancelar();
    if (m_aviso)
        m_aviso(detenida ? QStringLiteral("Cancelando...")
                         : QStringLiteral("Este paso no se puede detener: la ejecución se detendrá en cuanto termine."));
}

} // namespace cli

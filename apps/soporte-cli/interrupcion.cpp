#include "interrupcion.h"

#include "salida.h"

#include "platform/db/cancelacion.h"

#include <chrono>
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
#endif
    m_vigilante = std::thread([this] {
#ifndef _WIN32
        const sigset_t espera = senales();
        const timespec intervalo{0, 100'000'000};
#endif
        while (!m_fin) {
#ifdef _WIN32
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
#else
            if (sigtimedwait(&espera, nullptr, &intervalo) > 0) interrumpir();
#endif
            reintentar();
        }
    });
}

Interrupcion::~Interrupcion()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(alControl, FALSE);
    gInterrupcion = nullptr;
#endif
    m_fin = true;
    if (m_vigilante.joinable()) m_vigilante.join();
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
    m_pendiente = !detenida;
    if (m_aviso)
        m_aviso(detenida ? QStringLiteral("Cancelando...")
                         : QStringLiteral("Este paso no se puede detener: la ejecución se detendrá en cuanto termine."));
}

void Interrupcion::reintentar()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pendiente || !m_token) return;
    // The step that refused the stop has ended once the token takes it.
    if (m_token->cancelar()) {
        m_pendiente = false;
        if (m_aviso) m_aviso(QStringLiteral("Cancelando..."));
    }
}

} // namespace cli

#pragma once

// Ctrl-C (SIGINT; on Windows also Ctrl-Break and SIGTERM's like) stops the
// run as the windows' "Cancelar" does: the token of the run in progress is
// asked to stop. Made first thing in main, before any other thread starts,
// so that the signal reaches only the thread that watches for it.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::db {
class Cancelacion;
}

namespace cli {

class Interrupcion {
public:
    Interrupcion();
    ~Interrupcion();
    Interrupcion(const Interrupcion&) = delete;
    Interrupcion& operator=(const Interrupcion&) = delete;

    // The token a Ctrl-C stops from now on. Without one (nullptr), a Ctrl-C
    // ends the program at once with 130: nothing has been changed yet. A
    // token stays for the rest of the program once a run has begun.
    void vigilar(std::shared_ptr<platform::db::Cancelacion> token);
    bool recibida() const { return m_recibida; }
    // Told on the watching thread when a stop was asked, or refused (the run
    // is in a step that must not be stopped: the stop is asked again every
    // 100 ms until the run takes it).
    void setAviso(std::function<void(const QString&)> aviso);

    // What a signal does, on the watching thread (or Windows' handler thread).
    void interrumpir();

private:
    // On the watching thread: a stop the run refused is asked again until it is taken.
    void reintentar();

    std::atomic<bool> m_recibida{false};
    bool m_pendiente = false;  // under m_mutex
    std::atomic<bool> m_fin{false};
    std::mutex m_mutex;
    std::shared_ptr<platform::db::Cancelacion> m_token;
    std::function<void(const QString&)> m_aviso;
    std::thread m_vigilante;
};

} // namespace cli

#pragma once

// The threads a window starts, owned by the window: none outlives it.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace platform::ui {
class Enlace;
}

namespace ventanas {

// Going, it abandons each thread's link, asks the thread to stop and waits for
// it to end. While
// it waits it runs the calls the thread left waiting on the window's thread;
// those do nothing once their link is abandoned, so a thread that waits for
// the window is never left waiting for ever. Used on the window's thread only.
class Hilos {
public:
    Hilos() = default;
    ~Hilos();
    Hilos(const Hilos&) = delete;
    Hilos& operator=(const Hilos&) = delete;

    // Runs cuerpo on a new thread that reaches the window through enlace;
    // detener (any thread) asks it to stop.
    void lanzar(std::shared_ptr<platform::ui::Enlace> enlace, std::function<void()> cuerpo, std::function<void()> detener = {});
    // How many have not ended yet.
    size_t enCurso() const;

private:
    struct Hilo {
        std::thread hilo;
        std::shared_ptr<std::atomic<bool>> terminado;
        std::shared_ptr<platform::ui::Enlace> enlace;
        std::function<void()> detener;
    };
    // Joins the threads that have ended.
    void recoger();
    std::vector<Hilo> m_hilos;
};

} // namespace ventanas

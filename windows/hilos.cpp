#include "hilos.h"

#include "platform/ui/enlace.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

namespace ventanas {

Hilos::~Hilos()
{
    for (auto& h : m_hilos) {
        h.enlace->abandonar();
        if (h.detener) h.detener();
    }
    for (auto& h : m_hilos) {
        while (!h.terminado->load()) {
            QCoreApplication::sendPostedEvents(h.enlace.get(), QEvent::MetaCall);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        h.hilo.join();
    }
}

void Hilos::lanzar(std::shared_ptr<platform::ui::Enlace> enlace, std::function<void()> cuerpo, std::function<void()> detener)
{
    recoger();
    auto terminado = std::make_shared<std::atomic<bool>>(false);
    std::thread hilo([cuerpo = std::move(cuerpo), terminado]() mutable {
        cuerpo();
        cuerpo = nullptr;
        *terminado = true;
    });
    m_hilos.push_back({std::move(hilo), std::move(terminado), std::move(enlace), std::move(detener)});
}

size_t Hilos::enCurso() const
{
    return size_t(std::count_if(m_hilos.begin(), m_hilos.end(), [](const Hilo& h) { return !h.terminado->load(); }));
}

void Hilos::recoger()
{
    std::erase_if(m_hilos, [](Hilo& h) {
        if (!h.terminado->load()) return false;
        h.hilo.join();
        return true;
    });
}

} // namespace ventanas

// The threads a window starts: the window waits for each as it goes, and a
// thread waiting on the window's thread at that moment is let go.

#include "windows/hilos.h"

#include "platform/ui/enlace.h"

#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Ends the process if the block it guards takes longer than its limit: a
// deadlock fails the test instead of hanging it.
class Vigilante {
public:
    explicit Vigilante(std::chrono::seconds limite)
        : m_hilo([this, limite] {
              const auto hasta = std::chrono::steady_clock::now() + limite;
              while (!m_fin && std::chrono::steady_clock::now() < hasta) std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!m_fin) {
                  std::fputs("a window waited for ever for one of its threads\n", stderr);
                  std::abort();
              }
          })
    {
    }
    ~Vigilante()
    {
        m_fin = true;
        m_hilo.join();
    }

private:
    std::atomic<bool> m_fin{false};
    std::thread m_hilo;
};

} // namespace

TEST(Hilos, aThreadWaitingOnTheWindowWhenItGoesIsLetGoAndWaitedFor)
{
    QWidget ventana;
    auto enlace = platform::ui::Enlace::crear(&ventana, nullptr);
    std::atomic<bool> preguntando{false}, terminado{false};
    std::atomic<int> corridas{0};
    {
        const Vigilante vigilante(std::chrono::seconds(20));
        ventanas::Hilos hilos;
        hilos.lanzar(enlace, [&] {
            // Asks the window's thread, which does not turn its loop, until the link is abandoned.
            preguntando = true;
            while (enlace->enVentana([&] { ++corridas; })) {
            }
            QThread::msleep(50);
            terminado = true;
        });
        while (!preguntando) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(hilos.enCurso(), 1u);
    }
    // Gone: the thread had ended, and what it asked after the window went did not run.
    EXPECT_TRUE(terminado);
    EXPECT_EQ(corridas, 0);
    EXPECT_TRUE(enlace->abandonado());
}

TEST(Hilos, threadsThatHaveEndedAreJoinedAsNewOnesStart)
{
    QWidget ventana;
    ventanas::Hilos hilos;
    std::atomic<int> hechos{0};
    for (int i = 0; i < 5; ++i) hilos.lanzar(platform::ui::Enlace::crear(&ventana, nullptr), [&] { ++hechos; });
    while (hechos < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (hilos.enCurso() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hilos.lanzar(platform::ui::Enlace::crear(&ventana, nullptr), [&] { ++hechos; });
    EXPECT_LE(hilos.enCurso(), 1u);
}

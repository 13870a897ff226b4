#include "enlace.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <exception>

namespace platform::ui {

UserInterface& installedUserInterface();

Enlace::Enlace(QWidget* ventana, QWidget* legible) : m_ventana(ventana), m_legible(legible) {}

std::shared_ptr<Enlace> Enlace::crear(QWidget* ventana, QWidget* legible)
{
    // Deleted on its own thread, after whatever the worker had queued for it.
    return std::shared_ptr<Enlace>(new Enlace(ventana, legible), [](Enlace* e) {
        if (QThread::currentThread() == e->thread()) delete e;
        else e->deleteLater();
    });
}

bool Enlace::enVentana(const std::function<void()>& f)
{
    if (m_abandonado) return false;
    if (QThread::currentThread() == thread()) {
        f();
        return true;
    }
    bool corrido = false;
    std::exception_ptr fallo;
    // The worker waits; the window's thread never waits for the worker, so this cannot deadlock.
    QMetaObject::invokeMethod(
        this,
        [&] {
            if (m_abandonado) return;
            corrido = true;
            try {
                f();
            } catch (...) {
                fallo = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (fallo) std::rethrow_exception(fallo);
    return corrido;
}

void Enlace::despues(std::function<void()> f)
{
    QMetaObject::invokeMethod(
        this,
        [this, f = std::move(f)] {
            if (!m_abandonado) f();
        },
        Qt::QueuedConnection);
}

int InterfazDeTrabajo::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    int respuesta = 0;
    const bool corrido = m_enlace->enVentana([&] {
        if (m_enlace->antesDePreguntar) m_enlace->antesDePreguntar();
        const AskingWindow pregunta(m_enlace->ventana(), m_enlace->legible());
        respuesta = installedUserInterface().MsgBox(prompt, buttons, title);
    });
    if (corrido) return respuesta;
    switch (buttons & 0xF) {
    case vbYesNo:
    case vbYesNoCancel: return vbNo;
    case vbOKCancel:
    case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}

void InterfazDeTrabajo::setHourglass(bool busy)
{
    m_enlace->enVentana([&] { installedUserInterface().setHourglass(busy); });
}

void InterfazDeTrabajo::DoEvents()
{
    // The window's thread turns its own loop; a test's script still sees each call, in order.
    m_enlace->enVentana([&] { installedUserInterface().DoEvents(); });
}

QString InterfazDeTrabajo::GetSaveFileName(const QString& title, const QString& suggested)
{
    QString ruta;
    m_enlace->enVentana([&] {
        const AskingWindow pregunta(m_enlace->ventana(), m_enlace->legible());
        ruta = installedUserInterface().GetSaveFileName(title, suggested);
    });
    return ruta;
}

} // namespace platform::ui

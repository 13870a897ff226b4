#pragma once

// A worker thread's way to the window that started it: everything the worker
// asks of the user, and every event it reports, runs on the window's thread
// while the worker waits.

#include "ui.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace platform::ui {

class Enlace : public QObject {
public:
    // On the window's thread. The link outlives the window for as long as a worker holds it.
    static std::shared_ptr<Enlace> crear(QWidget* ventana, QWidget* legible);

    // Runs f on the window's thread and waits for it; an exception f raises
    // is raised here. On the window's thread itself f simply runs. Once the
    // link is abandoned nothing runs and false comes back.
    bool enVentana(const std::function<void()>& f);
    // Runs f on the window's thread later, without waiting; nothing once abandoned.
    void despues(std::function<void()> f);

    // Window thread: what the worker reports from now on is dropped and its questions get their safe answer.
    void abandonar() { m_abandonado = true; }
    bool abandonado() const { return m_abandonado; }

    // Window thread: runs before each question the worker asks (the window shows what it has written so far).
    std::function<void()> antesDePreguntar;

    QWidget* ventana() const { return m_ventana; }
    QWidget* legible() const { return m_legible; }

private:
    Enlace(QWidget* ventana, QWidget* legible);
    QPointer<QWidget> m_ventana, m_legible;
    std::atomic<bool> m_abandonado{false};
};

// The user interface of a worker thread: each call goes to the one installed
// for the program (the Qt one, or a test's script), on the window's thread,
// as that window asking. An abandoned run's question gets its No or Cancel.
class InterfazDeTrabajo final : public UserInterface {
public:
    explicit InterfazDeTrabajo(std::shared_ptr<Enlace> enlace) : m_enlace(std::move(enlace)) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    void setHourglass(bool busy) override;
    void DoEvents() override;
    QString GetSaveFileName(const QString& title, const QString& suggested) override;

private:
    std::shared_ptr<Enlace> m_enlace;
};

// Makes ui what current() answers on the calling thread (a worker); nullptr
// goes back to the program's.
void installOnThisThread(UserInterface* ui);

} // namespace platform::ui

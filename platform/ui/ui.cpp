#include "ui.h"

#include "../ocultar.h"

#include <QWidget>

namespace platform::ui {

// The Qt implementation, defined in qt_user_interface.cpp.
UserInterface& qtUserInterface();

namespace {
UserInterface* g_installed = nullptr;
thread_local UserInterface* t_onThisThread = nullptr;

int firstButton(int buttons)
{
    switch (buttons & 0xF) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}
} // namespace

UserInterface& installedUserInterface()
{
    return g_installed ? *g_installed : qtUserInterface();
}

UserInterface& current()
{
    return t_onThisThread ? *t_onThisThread : installedUserInterface();
}

void installOnThisThread(UserInterface* ui)
{
    t_onThisThread = ui;
}

void install(UserInterface* ui)
{
    g_installed = ui;
}

namespace {
AskingWindow* g_innermost = nullptr;
} // namespace

AskingWindow::AskingWindow(QWidget* window, QWidget* readable) : m_window(window), m_readable(readable), m_outer(g_innermost)
{
    g_innermost = this;
}

AskingWindow::~AskingWindow()
{
    g_innermost = m_outer;
}

QWidget* AskingWindow::window()
{
    return g_innermost ? g_innermost->m_window.data() : nullptr;
}

QWidget* AskingWindow::readable()
{
    return g_innermost ? g_innermost->m_readable.data() : nullptr;
}

QString ScriptedUserInterface::GetSaveFileName(const QString& title, const QString& suggested)
{
    saveAsked.push_back({title, suggested});
    if (savePaths.empty()) return {};
    const QString path = savePaths.front();
    savePaths.erase(savePaths.begin());
    return path;
}

int ScriptedUserInterface::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    // What a user would read: no secret.
    asked.push_back({ocultar::texto(prompt), buttons, ocultar::texto(title)});
    owners.emplace_back(AskingWindow::window());
    if (answers.empty()) {
        // A test whose script ran out long ago is looping on a Retry box: end it.
        if (asked.size() > 100 && (buttons & 7) == vbRetryCancel) return vbCancel;
        return firstButton(buttons);
    }
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

} // namespace platform::ui

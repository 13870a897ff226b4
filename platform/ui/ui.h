#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QCoreApplication;
class QWidget;

namespace platform::ui {

// Message box styles and answers, as the system's texts give them.
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

// What the program asks of its user interface beside its windows.
// Called on the user-interface thread only; a worker thread's current() is
// one that carries each call there (enlace.h).
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // A modal box; an empty title shows the program's title. Returns the answer code.
    virtual int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {}) = 0;
    virtual void setHourglass(bool busy) = 0;  // the screen's mouse pointer
    virtual void DoEvents() = 0;               // let pending window messages run
    // Asks where to save a text file, proposing `suggested`. Returns the path, or empty when cancelled.
    virtual QString GetSaveFileName(const QString& title, const QString& suggested) = 0;
};

UserInterface& current();
// Installs an implementation (tests install a scripted one); nullptr restores the Qt one.
void install(UserInterface* ui);

// While one lives, the boxes asked on the user-interface thread belong to
// `window`: they open over it, centred on it, and until answered the user can
// still scroll, select and copy in `readable` (its result box), though nothing
// else takes input. Without one a box belongs to the active window, if any.
// Nested ones stack; the innermost wins.
class AskingWindow {
public:
    explicit AskingWindow(QWidget* window, QWidget* readable = nullptr);
    ~AskingWindow();
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

    static QWidget* window();    // the innermost one's window, or nullptr
    static QWidget* readable();  // the innermost one's readable widget, or nullptr

private:
    QPointer<QWidget> m_window, m_readable;
    AskingWindow* m_outer;
};

// Installs Qt's own Spanish texts (standard buttons, context menus, dialogs)
// whatever the system's locale. Returns false when qtbase_es.qm is not found
// beside Qt or the program.
bool loadSpanishTranslations(QCoreApplication& app);

// Answers each box in turn from a list, and records what was asked.
class ScriptedUserInterface : public UserInterface {
public:
    struct Box { QString prompt; int buttons; QString title; };
    explicit ScriptedUserInterface(std::vector<int> answers = {}) : answers(std::move(answers)) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    void setHourglass(bool busy) override { hourglass = busy; hourglassChanges.push_back(busy); }
    void DoEvents() override { ++doEventsCalls; }
    QString GetSaveFileName(const QString& title, const QString& suggested) override;

    std::vector<int> answers;       // taken front first; when empty, the box's first button
    std::vector<Box> asked;
    bool hourglass = false;
    std::vector<bool> hourglassChanges;
    int doEventsCalls = 0;
    struct SaveQuestion { QString title, suggested; };
    std::vector<QString> savePaths;  // taken front first; when empty, cancelled
    std::vector<SaveQuestion> saveAsked;
    std::vector<QPointer<QWidget>> owners;  // the asking window of each box in `asked`
};

} // namespace platform::ui

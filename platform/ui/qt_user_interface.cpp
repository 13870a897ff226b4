#include "ui.h"
#include "../ocultar.h"

#include "../sistema/sistema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

using Buttons = std::vector<std::pair<QMessageBox::StandardButton, int>>;

Buttons buttonsOf(int style)
{
    switch (style & 0xF) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// While a box waits for its answer over a window, takes the user's input away
// from everything but the box, the window's readable widget and popups (its
// context menu), as a modal box would, so the result box stays scrollable.
class OnlyTheBoxAndTheReadable final : public QObject {
public:
    OnlyTheBoxAndTheReadable(QWidget* box, QWidget* readable) : m_box(box), m_readable(readable)
    {
        qApp->installEventFilter(this);
    }
    ~OnlyTheBoxAndTheReadable() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || allowed(widget))
            return false;
        // A close event arrives accepted: it must be refused, not only swallowed.
        event->ignore();
        return true;
    }

private:
    bool allowed(QWidget* widget) const
    {
        QWidget* top = widget->window();
        if (top == m_box || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            return true;
        return m_readable && (widget == m_readable || m_readable->isAncestorOf(widget));
    }

    QPointer<QWidget> m_box, m_readable;
};

class QtUserInterface final : public UserInterface {
public:
    int MsgBox(const QString& promptDado, int style, const QString& titleDado) override
    {
        const QString prompt = ocultar::texto(promptDado);
        const QString title = ocultar::texto(titleDado);
        QWidget* owner = AskingWindow::window();
        if (!owner)
            owner = QApplication::activeWindow();
        if (owner)
            owner = owner->window();
        QWidget* readable = owner && AskingWindow::window() ? AskingWindow::readable() : nullptr;

        // A child of the window that asks, so it opens centred over it.
        QPointer<QMessageBox> box =
            new QMessageBox(iconOf(style), title.isEmpty() ? sistema::programTitle() : title, prompt, QMessageBox::NoButton, owner);
        const Buttons buttons = buttonsOf(style);
        std::vector<QAbstractButton*> added;
        for (const auto& [standard, code] : buttons)
            added.push_back(box->addButton(standard));
        const std::size_t defaultIndex = std::min<std::size_t>((style & 0x300) >> 8, added.size() - 1);
        box->setDefaultButton(static_cast<QPushButton*>(added[defaultIndex]));
        // A question waits for the user, not the user for the program: the pointer is an arrow until it is answered.
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);

        if (!owner) {
            box->exec();
        } else {
            // The call blocks until the answer, in a loop of its own; with a readable
            // widget the box is modeless and the filter keeps the rest of the program out.
            std::unique_ptr<OnlyTheBoxAndTheReadable> filter;
            if (readable)
                filter = std::make_unique<OnlyTheBoxAndTheReadable>(box, readable);
            box->setWindowModality(readable ? Qt::NonModal : Qt::WindowModal);
            QEventLoop loop;
            QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
            QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
            box->show();
            box->raise();
            box->activateWindow();
            loop.exec(QEventLoop::DialogExec);
        }

        int answer = buttons.size() == 1 ? buttons.front().second : vbCancel;
        if (box) {
            for (std::size_t i = 0; i < added.size(); ++i) {
                if (box->clickedButton() == added[i])
                    answer = buttons[i].second;
            }
            // Closed without a button (only possible where the box has an escape button): the default above.
            delete box;
        }
        if (m_busy)
            QApplication::restoreOverrideCursor();
        return answer;
    }

    QString GetSaveFileName(const QString& title, const QString& suggested) override
    {
        QWidget* owner = AskingWindow::window() ? AskingWindow::window() : QApplication::activeWindow();
        return QFileDialog::getSaveFileName(owner ? owner->window() : nullptr, title, suggested,
                                            QStringLiteral("Texto (*.txt);;Todos los archivos (*)"));
    }

    // A state, as the screen's pointer is, not a stack: setting it twice needs one reset.
    void setHourglass(bool busy) override
    {
        if (busy == m_busy)
            return;
        m_busy = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

    void DoEvents() override { QCoreApplication::processEvents(); }

private:
    bool m_busy = false;
};

} // namespace

UserInterface& qtUserInterface()
{
    static QtUserInterface ui;
    return ui;
}

} // namespace platform::ui

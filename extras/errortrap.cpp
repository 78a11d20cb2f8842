#include "extras/errortrap.h"

#include "editor/errors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace pictra {

namespace {

// How long after the box the window manager's own choice of a window may
// still arrive: far longer than it takes, far shorter than a user's next move.
constexpr int kSettleMs = 1000;
// A click into another window may focus it before the click itself arrives:
// a move is taken back only when no click follows it this soon.
constexpr int kClickMs = 100;

// Gives the window that showed the box the focus back. A window manager may
// hand it to another of our windows when the box goes (openbox passes over
// tool windows) and do so after our request: such a move is taken back
// unless the user has pressed a key or a button since the box went.
class FocusReturn : public QObject {
public:
    FocusReturn(QWidget* window, QWidget* field)
        : QObject(window)
        , m_window(window)
        , m_field(field)
    {
        m_takeBack.setSingleShot(true);
        m_takeBack.setInterval(kClickMs);
        connect(&m_takeBack, &QTimer::timeout, this, &FocusReturn::giveBack);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FocusReturn::focusMoved);
        qApp->installEventFilter(this);
        QTimer::singleShot(kSettleMs, this, &FocusReturn::end);
        giveBack();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // The user acts: wherever the focus goes now is theirs.
            end();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_takeBack.stop();
        qApp->removeEventFilter(this);
        deleteLater();
    }

    void giveBack()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->raise();
        m_window->activateWindow();
        if (m_field)
            m_field->setFocus(Qt::ActiveWindowFocusReason);
    }

    void focusMoved(QWindow* now)
    {
        if (m_ended)
            return;
        if (!m_window || !m_window->isVisible() || QApplication::activeModalWidget()) {
            // Gone, or another box is up: that one brings the focus back.
            end();
            return;
        }
        // Away from the program (not ours to undo), back to the window, or a popup.
        if (!now || now == m_window->windowHandle() || now->type() == Qt::Popup || now->type() == Qt::ToolTip) {
            if (now == m_window->windowHandle())
                m_takeBack.stop();
            return;
        }
        if (m_corrections++ < 2)
            m_takeBack.start();
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_field;
    QTimer m_takeBack;
    int m_corrections = 0;
    bool m_ended = false;
};

} // namespace

QMessageBox::StandardButton showErrorTrap(QWidget* parent, const AppError& error)
{
    // Where the user was: the window manager may hand the focus to another
    // window when the box goes, and the next keys would land there.
    QPointer<QWidget> field = QApplication::focusWidget();
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    if (field && window && field->window() != window)
        field = nullptr;

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error: %1").arg(error.number()), error.description(),
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, parent);
    box.setObjectName(QStringLiteral("errorTrap"));
    const auto pressed = QMessageBox::StandardButton(box.exec());

    if (window && window->isVisible())
        new FocusReturn(window, field); // owned by the window; ends by itself
    return pressed;
}

} // namespace pictra

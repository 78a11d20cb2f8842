#include "extras/design.h"

#include <QEvent>
#include <QWindow>

namespace pictra {

namespace {
void centreFrame(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Asked of the platform window: the widget's frame geometry may still
    // be the client area's.
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    // A window's position is its frame's.
    window->move(centredFrame(window->size(), margins, screen->availableGeometry()).topLeft());
}

// Waits for the window's first exposure, when its frame is there, centres
// it by that frame and goes.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
            m_window->removeEventFilter(this);
            m_window->windowHandle()->installEventFilter(this);
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose
                   && m_window->windowHandle()->isExposed()) {
            m_window->windowHandle()->removeEventFilter(this);
            centreFrame(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window; // owns this
};
} // namespace

void centreOnScreen(QWidget* window)
{
    centreFrame(window);
    if (!window->isVisible())
        new CentreWhenFramed(window); // owned by the window
}

} // namespace pictra

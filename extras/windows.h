#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace pictra {

class ClickLabel;

// Secondary windows: at most one of each kind, created when first opened,
// shown without blocking and without owner. A window closed by its frame is
// gone (unloaded); the next opening starts again from its design. Escape
// closes a secondary window as its frame does, or runs its escape() where
// it has one; the main window says so with a static member isMainWindow.
//
// On Wayland a window cannot place itself, and one without owner lands
// wherever the compositor puts new windows (sway tiles it beside the main
// window): there every window the program shows belongs to the main window
// (its transient parent), so that compositors keep it above the main window
// and place it over it, and a window asked to be maximised covers the
// screen instead, as a compositor keeps a maximised one in its layout. A
// main window that goes lets them go first, and they stay where they are.
namespace windows {

void keep(QWidget* window);  // takes ownership until closed or unloadAll()
void unloadAll();           // before the application object goes away
// The keys every secondary window answers: Escape runs `escape` (nothing
// when empty), and Enter clicks the push button that has the focus.
void answerKeys(QWidget* window, std::function<void()> escape);

// A utility window stays off the taskbar and the pager. On X11 the window
// says so every time before it maps: Qt gives a tool window only its type,
// which panels do not heed, and the window manager drops the state while
// the window is hidden. Wayland's shell has no such request; there the
// window belongs to the main window anyway.
void keepOffTaskbar(QWidget* window);

// Enter in any of the fields clicks `button`, the window's only button, as
// in a dialog.
void enterClicks(ClickLabel* button, std::initializer_list<QLineEdit*> fields);
void enterClicks(QAbstractButton* button, std::initializer_list<QLineEdit*> fields);

// The window the others belong to on Wayland: the main window, the latest
// one loaded.
void setMainWindow(QWidget* window);

template <class W>
QPointer<W>& slot()
{
    static QPointer<W> window;
    return window;
}

// The window if it is loaded, else nullptr.
template <class W>
W* loaded()
{
    return slot<W>().data();
}

// Creates the window from its design if it is not loaded.
template <class W>
W& load()
{
    QPointer<W>& s = slot<W>();
    if (!s) {
        auto w = std::make_unique<W>();
        w->setAttribute(Qt::WA_DeleteOnClose);
        W* raw = w.get();
        if constexpr (requires(W& x) { x.escape(); })
            answerKeys(raw, [raw] { raw->escape(); });
        else if constexpr (!requires { W::isMainWindow; })
            answerKeys(raw, [raw] { raw->close(); });
        else {
            answerKeys(raw, {});
            setMainWindow(raw);
        }
        s = raw;
        keep(w.release());
    }
    return *s;
}

// Load if needed, then show; a window already shown comes to the front,
// also from minimised.
template <class W>
W& open()
{
    W& w = load<W>();
    if (w.isMinimized())
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    w.raise();
    w.activateWindow();
    return w;
}

// Closes the window, running its close reaction, and destroys it; the next
// load creates it again from its design. A window that refuses to close
// stays loaded.
template <class W>
void unload()
{
    QPointer<W>& s = slot<W>();
    W* w = s.data();
    if (!w)
        return;
    s = nullptr; // at once: it may be loaded again before it is gone
    if (!w->close()) {
        s = w;
        return;
    }
    w->deleteLater(); // not at once: it may be what is running now
}

} // namespace windows
} // namespace pictra

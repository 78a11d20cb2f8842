#include "extras/windows.h"

#include "extras/clicklabel.h"
#include "extras/x11.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace pictra::windows {

namespace {
// The program's own windows are windows to assistive technology, not a
// nameless pane; a question that wants an answer is a dialog.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || !className.startsWith(QLatin1String("pictra::")))
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    // The main window keeps Qt's own interface, which knows its menu bar.
    if (!w->isWindow() || object->inherits("QMainWindow") ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const bool question = object->inherits("pictra::Confirmation") || object->inherits("QDialog");
    return new QAccessibleWidget(w, question ? QAccessible::Dialog : QAccessible::Window);
}

std::vector<QPointer<QWidget>>& kept()
{
    static std::vector<QPointer<QWidget>> all;
    return all;
}

QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Gives every window of the program that is about to map without a shown
// owner the main window as owner. Qt reads the owner when the window maps,
// which follows its show event. A main window that goes (closed, or replaced
// by New) lets its windows go first: Qt's Wayland platform closes every
// window still owned by a window it destroys, and the exit confirmation that
// the closing step has just shown would answer "No" to a close nobody asked.
class OwnedByMainWindow : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Show)
            adopt(*static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Hide)
            release(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void adopt(QWidget& window)
    {
        const QWidget* main = mainWindow().data();
        QWindow* handle = window.windowHandle();
        if (!window.isWindow() || !handle || !main || &window == main || !main->isVisible()
            || !main->windowHandle())
            return;
        // Popups and tool tips are placed by Qt against their own parent.
        if (handle->type() == Qt::Popup || handle->type() == Qt::ToolTip)
            return;
        // A dialog's own window owns it while that one is up; the music
        // player's file dialog comes before the player itself.
        if (const QWindow* owner = handle->transientParent(); !owner || !owner->isVisible())
            handle->setTransientParent(main->windowHandle());
        if (window.windowState() & Qt::WindowMaximized)
            window.setWindowState((window.windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    }

    // The compositor keeps a window whose owner went where it stands.
    static void release(const QWidget& window)
    {
        // A minimised main window stays visible: its windows stay its own.
        const QWindow* handle = window.windowHandle();
        if (&window != mainWindow().data() || window.isVisible() || !handle)
            return;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->transientParent() == handle)
                w->setTransientParent(nullptr);
    }
};

// Writes the skip states into the window's _NET_WM_STATE while it is not
// mapped yet, beside what is there: Qt merges its own states into the
// property when it maps the window, and the window manager reads it then.
class OffTaskbar : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous show is the window manager's own (from minimised):
        // the window is mapped already and keeps its states.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
            mark(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void mark(const QWidget& window)
    {
        xcb_connection_t* c = x11::connection();
        if (!c || !window.isWindow() || !window.windowHandle())
            return;
        const auto id = xcb_window_t(window.windowHandle()->winId());
        const xcb_atom_t state = x11::atom(c, "_NET_WM_STATE");
        std::vector<xcb_atom_t> atoms;
        const auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
        if (const auto reply = x11::owned(xcb_get_property_reply(c, cookie, nullptr));
            reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms.assign(held, held + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
        }
        for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            const xcb_atom_t a = x11::atom(c, name);
            if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
                atoms.push_back(a);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.data());
        xcb_flush(c);
    }
};
} // namespace

void keepOffTaskbar(QWidget* window)
{
    window->installEventFilter(new OffTaskbar(window));
}

void keep(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWindow);
        return true;
    }();
    Q_UNUSED(installed);
    auto& all = kept();
    std::erase_if(all, [](const QPointer<QWidget>& p) { return p.isNull(); });
    all.emplace_back(window);
}

void answerKeys(QWidget* window, std::function<void()> escape)
{
    // Outside a dialog a push button takes Space alone unless it is an auto default.
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setAutoDefault(true);
    if (!escape)
        return;
    auto* action = new QAction(window); // the window's child
    action->setObjectName(QStringLiteral("escape"));
    action->setShortcut(QKeySequence(Qt::Key_Escape));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, std::move(escape));
}

void enterClicks(ClickLabel* button, std::initializer_list<QLineEdit*> fields)
{
    for (QLineEdit* field : fields)
        QObject::connect(field, &QLineEdit::returnPressed, button, &ClickLabel::click);
}

void enterClicks(QAbstractButton* button, std::initializer_list<QLineEdit*> fields)
{
    for (QLineEdit* field : fields)
        QObject::connect(field, &QLineEdit::returnPressed, button, &QAbstractButton::click);
}

void unloadAll()
{
    // Windows without owner are not deleted by anybody else.
    for (QPointer<QWidget>& p : kept())
        delete p.data();
    kept().clear();
}

void setMainWindow(QWidget* window)
{
    mainWindow() = window;
    static bool watching = false;
    if (!watching && QGuiApplication::platformName() == QLatin1String("wayland")) {
        watching = true;
        qGuiApp->installEventFilter(new OwnedByMainWindow(qGuiApp));
    }
}

} // namespace pictra::windows

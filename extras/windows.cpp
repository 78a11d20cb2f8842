#include "extras/windows.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QPushButton>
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
    return new QAccessibleWidget(w, object->inherits("pictra::Confirmation") ? QAccessible::Dialog
                                                                              : QAccessible::Window);
}

std::vector<QPointer<QWidget>>& kept()
{
    static std::vector<QPointer<QWidget>> all;
    return all;
}
} // namespace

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

void unloadAll()
{
    // Windows without owner are not deleted by anybody else.
    for (QPointer<QWidget>& p : kept())
        delete p.data();
    kept().clear();
}

} // namespace pictra::windows

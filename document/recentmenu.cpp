/*
 * Rebuilds the Open Recent menu from the stored list each time it is about to show, and gives its
 * file entries their own accessibility interface. setUpRecentMenu installs a factory once per
 * process. Qt's accessibility asks that factory about every object, and it answers only for
 * QActions that carry the folder property, which fillRecentMenu sets on each entry it builds. Each
 * entry opens its path through FileCommands::openRecent. "Clear List" changes only the stored
 * list, so the menu shows the change the next time it opens.
 */
#include "document/recentmenu.h"

#include "document/filecommands.h"
#include "document/recentfiles.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace pictra {

namespace {

// The property that marks an entry of the list: its file's folder.
constexpr char FolderProperty[] = "pictraRecentFolder";

// An entry as screen readers see it: Qt's menu items have a name but no
// description, so the folder would reach the tooltip alone.
class RecentEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The QPointer turns null when the action is deleted, so every query below returns an empty
    // answer instead of touching a freed action.
    explicit RecentEntryAccessible(QAction* action) : m_action(action) {}

    // menu() is the action's parent cast to QMenu, so an entry moved out of a menu also stops
    // being valid.
    bool isValid() const override { return m_action && menu(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            // Undoes the escaping done in fillRecentMenu: the label "R&&D.png" is read out as
            // "R&D.png".
            return QString(m_action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        case QAccessible::Description:
            return m_action->property(FolderProperty).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QMenu* m = menu();
        if (!m || !m_action)
            return {};
        // actionGeometry is in the menu's own coordinates; accessibility wants screen coordinates.
        const QRect r = m->actionGeometry(m_action);
        return QRect(m->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* m = menu();
        s.invisible = !m || !m->isVisible() || !m_action->isVisible();
        s.focusable = true;
        // The menu's active action is the one under the mouse or keyboard highlight.
        s.focused = m && m->activeAction() == m_action;
        s.disabled = !m_action || !m_action->isEnabled();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; Qt gets null for any other kind.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing does what a click does, and nothing while the entry is disabled.
        if (name == pressAction() && m_action && m_action->isEnabled())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const { return m_action ? qobject_cast<QMenu*>(m_action->parent()) : nullptr; }

    QPointer<QAction> m_action;
};

QAccessibleInterface* recentEntryFactory(const QString& className, QObject* object)
{
    // Any QAction without the folder property, such as Clear List, falls through to Qt's default
    // interface.
    auto* action = className == QLatin1String("QAction") ? qobject_cast<QAction*>(object) : nullptr;
    if (!action || !action->property(FolderProperty).isValid())
        return nullptr;
    return new RecentEntryAccessible(action);
}

} // namespace

void fillRecentMenu(QMenu* menu, FileCommands* files)
{
    // This removes every action from the last fill, including the separator and Clear List.
    // Deletion is deferred to the event loop.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    const QStringList list = recent::files();
    for (const QString& path : list) {
        const QFileInfo file(path);
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        // The name as it is: an ampersand in it is no marked letter.
        auto* entry = new QAction(QString(file.fileName()).replace(u'&', QStringLiteral("&&")), menu);
        entry->setObjectName(QStringLiteral("recentFile"));
        entry->setToolTip(folder);
        entry->setStatusTip(folder);
        entry->setProperty(FolderProperty, folder);
        // The path is captured by value, and the connection uses files as its context, so it ends
        // when files is destroyed.
        QObject::connect(entry, &QAction::triggered, files, [files, path] { files->openRecent(path); });
        menu->addAction(entry);
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("&Clear List"));
    clear->setObjectName(QStringLiteral("clearRecent"));
    // When the list is empty, the menu shows only a separator and a disabled Clear List.
    clear->setEnabled(!list.isEmpty());
    QObject::connect(clear, &QAction::triggered, menu, [] { recent::clear(); });
}

void setUpRecentMenu(QMenu* menu, FileCommands* files)
{
    // The static's initializer runs installFactory only on the first call; later calls skip it.
    static const bool factory = (QAccessible::installFactory(recentEntryFactory), true);
    Q_UNUSED(factory);
    menu->setToolTipsVisible(true);
    QObject::connect(menu, &QMenu::aboutToShow, files, [menu, files] { fillRecentMenu(menu, files); });
}

} // namespace pictra

#include "document/recentfiles.h"

#include "document/settings.h"

#include <QFileInfo>

namespace pictra::recent {

namespace {
const QString Key = QStringLiteral("Recent/files");

QStringList listIn(const QSettings& settings)
{
    QStringList list = settings.value(Key).toStringList();
    list.removeAll(QString());
    list.removeDuplicates();
    return list.mid(0, MaxRecent);
}

// Reads the list, changes it and writes it back through one settings
// object, which the settings file's lock guards while it writes.
template <class Change>
void update(Change&& change)
{
    const auto settings = openSettings();
    QStringList list = listIn(*settings);
    change(list);
    if (list.isEmpty())
        settings->remove(Key);
    else
        settings->setValue(Key, list.mid(0, MaxRecent));
}
} // namespace

QStringList files()
{
    return listIn(*openSettings());
}

void add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    update([&](QStringList& list) {
        list.removeAll(absolute);
        list.prepend(absolute);
    });
}

void remove(const QString& path)
{
    update([&](QStringList& list) { list.removeAll(QFileInfo(path).absoluteFilePath()); });
}

void clear()
{
    update([](QStringList& list) { list.clear(); });
}

} // namespace pictra::recent

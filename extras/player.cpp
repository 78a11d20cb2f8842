#include "extras/player.h"

#include "extras/errortrap.h"
#include "editor/errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace pictra {

namespace {
using OpenPlayer = QWidget* (*)();

// Installed beside the program's libraries; in a build folder beside the
// program or its tests.
QStringList modulePlaces()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("/lib/pictra/libpictra_player.so");
    return {dir + QStringLiteral("/..") + name, dir + name};
}
} // namespace

QWidget* openPlayer(QWidget* parent)
{
    static OpenPlayer open = nullptr;
    if (!open) {
        QString failure = QStringLiteral("The music player's module is not installed.");
        for (const QString& path : modulePlaces()) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary module(path); // never unloaded: the player may play on
            open = reinterpret_cast<OpenPlayer>(module.resolve("pictra_open_player"));
            if (open)
                break;
            failure = module.errorString();
        }
        if (!open) {
            showErrorTrap(parent, AppError(AppError::LoadingLibrary, failure));
            return nullptr;
        }
    }
    return open();
}

} // namespace pictra

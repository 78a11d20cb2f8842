#include "extras/player.h"

#include "extras/errortrap.h"
#include "extras/module.h"
#include "editor/errors.h"

namespace pictra {

QWidget* openPlayer(QWidget* parent)
{
    using OpenPlayer = QWidget* (*)();
    static OpenPlayer open = nullptr;
    if (!open) {
        // Never closed: the player may play on.
        QString failure = QStringLiteral("The music player's module is not installed.");
        open = reinterpret_cast<OpenPlayer>(moduleSymbol("libpictra_player.so", "pictra_open_player", failure));
        if (!open) {
            showErrorTrap(parent, AppError(AppError::LoadingLibrary, failure));
            return nullptr;
        }
    }
    return open();
}

} // namespace pictra

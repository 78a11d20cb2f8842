#include "extras/player.h"

#include "extras/module.h"

namespace pictra {

QWidget* openPlayer(QWidget* parent)
{
    using OpenPlayer = QWidget* (*)();
    static OpenPlayer open = nullptr;
    if (!open)
        open = reinterpret_cast<OpenPlayer>(moduleSymbol(parent, "libpictra_player.so", "pictra_open_player",
                                                         QStringLiteral("The music player's module is not installed.")));
    return open ? open() : nullptr;
}

} // namespace pictra

#include "extras/player.h"

#include "extras/errortrap.h"
#include "editor/errors.h"

#include <QString>
#include <dlfcn.h>

namespace pictra {

QWidget* openPlayer(QWidget* parent)
{
    using OpenPlayer = QWidget* (*)();
    static OpenPlayer open = nullptr;
    if (!open) {
        // Found through the program's run path (the module is private to it:
        // no system search folder holds it). dlopen is called from here, not
        // through QLibrary, because only the calling object's run path counts.
        // Never closed: the player may play on.
        void* module = dlopen("libpictra_player.so", RTLD_NOW);
        if (module)
            open = reinterpret_cast<OpenPlayer>(dlsym(module, "pictra_open_player"));
        if (!open) {
            const char* why = dlerror();
            showErrorTrap(parent, AppError(AppError::LoadingLibrary,
                                           why ? QString::fromLocal8Bit(why)
                                               : QStringLiteral("The music player's module is not installed.")));
            return nullptr;
        }
    }
    return open();
}

} // namespace pictra

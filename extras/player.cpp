#include "extras/player.h"

#include "extras/errortrap.h"
#include "editor/errors.h"

#include <QFile>
#include <QString>
#include <dlfcn.h>
#include <vector>

namespace pictra {

namespace {
const char ModuleName[] = "libpictra_player.so";

// The folders the loader searches for the program's own libraries: its run
// path (with $ORIGIN made the program's folder), LD_LIBRARY_PATH, the
// system's. dlopen by bare name would search the run path of whatever calls
// it, which is not the program when a sanitizer's dlopen stands between.
std::vector<QByteArray> programSearchPath()
{
    std::vector<QByteArray> folders;
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::vector<std::byte> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}
} // namespace

QWidget* openPlayer(QWidget* parent)
{
    using OpenPlayer = QWidget* (*)();
    static OpenPlayer open = nullptr;
    if (!open) {
        // Private to the program: only its run path leads to it, no system
        // folder holds it. Never closed: the player may play on.
        QString failure = QStringLiteral("The music player's module is not installed.");
        for (const QByteArray& folder : programSearchPath()) {
            const QByteArray path = folder + '/' + ModuleName;
            if (!QFile::exists(QFile::decodeName(path)))
                continue;
            if (void* module = dlopen(path.constData(), RTLD_NOW))
                open = reinterpret_cast<OpenPlayer>(dlsym(module, "pictra_open_player"));
            if (open)
                break;
            if (const char* why = dlerror())
                failure = QString::fromLocal8Bit(why);
        }
        if (!open) {
            showErrorTrap(parent, AppError(AppError::LoadingLibrary, failure));
            return nullptr;
        }
    }
    return open();
}

} // namespace pictra

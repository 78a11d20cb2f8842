#include "extras/module.h"

#include "extras/errortrap.h"
#include "editor/errors.h"

#include <QByteArray>
#include <QFile>
#include <dlfcn.h>
#include <vector>

namespace pictra {

namespace {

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

void* moduleSymbol(QWidget* parent, const char* module, const char* symbol, const QString& missing)
{
    QString failure = missing;
    for (const QByteArray& folder : programSearchPath()) {
        const QByteArray path = folder + '/' + module;
        if (!QFile::exists(QFile::decodeName(path)))
            continue;
        void* found = nullptr;
        if (void* handle = dlopen(path.constData(), RTLD_NOW))
            found = dlsym(handle, symbol);
        if (found)
            return found;
        if (const char* why = dlerror())
            failure = QString::fromLocal8Bit(why);
    }
    showErrorTrap(parent, AppError(AppError::LoadingLibrary, failure));
    return nullptr;
}

} // namespace pictra

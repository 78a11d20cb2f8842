#include "extras/windows.h"

#include <vector>

namespace pictra::windows {

namespace {
std::vector<QPointer<QWidget>>& kept()
{
    static std::vector<QPointer<QWidget>> all;
    return all;
}
} // namespace

void keep(QWidget* window)
{
    auto& all = kept();
    std::erase_if(all, [](const QPointer<QWidget>& p) { return p.isNull(); });
    all.emplace_back(window);
}

void unloadAll()
{
    // Windows without owner are not deleted by anybody else.
    for (QPointer<QWidget>& p : kept())
        delete p.data();
    kept().clear();
}

} // namespace pictra::windows

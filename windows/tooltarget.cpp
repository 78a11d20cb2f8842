#include "windows/tooltarget.h"

#include "editor/editor.h"

namespace pictra {

namespace {
Editor*& target()
{
    static Editor* editor = nullptr;
    return editor;
}
} // namespace

void setToolTarget(Editor* editor)
{
    target() = editor;
}

void releaseToolTarget(const Editor* editor)
{
    if (target() == editor)
        target() = nullptr;
}

Editor* toolTarget()
{
    return target();
}

void selectTool(int tool)
{
    if (Editor* e = target())
        e->chooseTool(tool);
}

} // namespace pictra

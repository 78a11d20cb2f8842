#include "editor/editor.h"
#include "editor/surface.h"
#include "tools/tools.h"

namespace pictra {

namespace {
void pick(Editor& e, float x, float y)
{
    // Outside the picture there is no colour: keep the swatch as it is.
    if (const auto c = e.surface.point(x, y))
        e.state.redo = *c;
}
} // namespace

void ColourPicker::press(Editor& e, int, float x, float y) const
{
    pick(e, x, y);
}

void ColourPicker::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != RightButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    pick(e, x, y);
}

} // namespace pictra

// Line and ray lines, which share the anchor x2, y2.
#include "editor/editor.h"
#include "editor/surface.h"
#include "tools/tools.h"

namespace pictra {

void Line::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    e.surface.setForeColor(e.state.selet);
    e.state.x2 = x;
    e.state.y2 = y;
}

void Line::release(Editor& e, int button, float x, float y) const
{
    if (button == LeftButton) {
        // Joined to wherever the pen last stopped.
        e.surface.lineTo(e.state.x2, e.state.y2);
        e.surface.line(e.state.pressX, e.state.pressY, x, y, e.surface.foreColor());
    } else if (button == RightButton) {
        e.state.x2 = x;
        e.state.y2 = y;
    }
}

void RayLines::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    e.surface.setCurrent(x, y);
    e.surface.setForeColor(e.state.selet);
}

void RayLines::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    e.surface.setForeColor(e.state.selet);
    e.surface.lineTo(e.state.x2, e.state.y2);
    e.surface.lineTo(x, y);
}

void RayLines::release(Editor& e, int button, float x, float y) const
{
    if (button == LeftButton) {
        e.surface.lineTo(x, y);
    } else if (button == RightButton) {
        e.state.x2 = x;
        e.state.y2 = y;
    }
}

} // namespace pictra

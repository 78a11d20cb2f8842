// Brush, sketch pen and eraser: plain lines from point to point.
#include "editor/editor.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/tools.h"

#include <cmath>

namespace pictra {

void Brush::press(Editor& e, int button, float x, float y) const
{
    e.surface.setForeColor(e.state.selet);
    if (button == LeftButton)
        e.surface.setCurrent(x, y);
}

void Brush::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton)
        return Tool::move(e, buttons, x, y);
    e.surface.setForeColor(e.state.selet);
    if (!e.state.down)
        return;
    // The nib: a fixed vector from the pointer; the stroke zig-zags between
    // the pointer's path and its shifted copy.
    const double length = roundDown(e.size());
    const double angle = roundDown(e.angle());
    e.surface.lineTo(x, y);
    e.surface.lineTo(x + length * std::cos(angle), y + length * std::sin(angle));
}

void SketchPen::press(Editor& e, int, float x, float y) const
{
    e.surface.setCurrent(x, y);
}

void SketchPen::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    // Whatever pen colour the surface has: the sketch pen never takes the drawing colour.
    e.surface.lineTo(x, y);
}

void Eraser::press(Editor& e, int, float x, float y) const
{
    e.surface.setCurrent(x, y);
}

void Eraser::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    e.surface.lineTo(x, y, e.state.back);
}

} // namespace pictra

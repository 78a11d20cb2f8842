#include "editor/editor.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/tools.h"

namespace pictra {

void Circles::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    e.surface.setForeColor(e.state.selet);
    e.surface.circle(x, y, e.size());
}

void Circles::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    e.surface.setForeColor(e.state.selet);
    e.surface.circle(x, y, e.size());
}

void GradientDisc::press(Editor& e, int, float x, float y) const
{
    paint(e, x, y);
}

void GradientDisc::move(Editor& e, int buttons, float x, float y) const
{
    if (buttons != LeftButton || !e.state.down)
        return Tool::move(e, buttons, x, y);
    e.surface.setForeColor(e.state.selet);
    paint(e, x, y);
}

Colour GradientDisc::ringColour(const DiscColours& c, double size, int i)
{
    int v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = roundWhole((c.colour1[k] * i + c.colour2[k] * (size - i)) / size);
    return Colour::rgb(v[0], v[1], v[2]);
}

void GradientDisc::paint(Editor& e, float x, float y)
{
    const DiscColours c = e.discColours();
    const double size = e.size();
    // Rings of radius 2 .. size + 1, from the centre colour out to the rim colour.
    for (std::int16_t i = 1; size >= i;) {
        e.surface.setForeColor(ringColour(c, size, i));
        i = addWhole(i, 1);
        e.surface.circle(x, y, i);
    }
}

} // namespace pictra

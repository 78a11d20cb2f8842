#include "editor/editor.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/tools.h"

#include "editor/errors.h"

#include <optional>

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
    Surface& s = e.surface;
    // Rings of radius 2 .. size + 1, from the centre colour out to the rim
    // colour. With a one-pixel pen about fifteen rings in a row cover the
    // same pixels, each over the one before: only the last of them is drawn.
    // A ring waits until the next one is known to differ or to fail, so the
    // picture and the pen are the same as ring by ring.
    struct Ring {
        Colour colour;
        std::int16_t radius;
    };
    std::optional<Ring> waiting;
    const auto draw = [&] {
        if (waiting) {
            s.setForeColor(waiting->colour);
            s.circle(x, y, waiting->radius);
            waiting.reset();
        }
    };
    try {
        for (std::int16_t i = 1; size >= i;) {
            const Colour colour = ringColour(c, size, i);
            std::int16_t next = 0;
            try {
                next = addWhole(i, 1);
            } catch (const AppError&) {
                draw();
                s.setForeColor(colour); // as far as the failed ring got
                throw;
            }
            i = next;
            if (waiting && (s.circlePixelRadius(waiting->radius) < 0 ||
                            s.circlePixelRadius(waiting->radius) != s.circlePixelRadius(i)))
                draw();
            waiting = Ring{colour, i};
        }
    } catch (const AppError&) {
        draw();
        throw;
    }
    draw();
}

} // namespace pictra

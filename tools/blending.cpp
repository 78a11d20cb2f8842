// Water colour and marker: paint mixed with the colour already on the surface.
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/tools.h"

#include <cmath>
#include <optional>

namespace pictra {

Colour blend(Colour paint, Colour surface, double t)
{
    const double w = roundDown(t);
    const double v = roundDown(100 - t);
    const QRgb p = paint.resolve();
    const QRgb s = surface.resolve();
    auto mix = [&](int pc, int sc) { return int(roundWhole(255 - (w * (255 - pc) + v * (255 - sc)) / 100)); };
    return Colour::rgb(mix(qRed(p), qRed(s)), mix(qGreen(p), qGreen(s)), mix(qBlue(p), qBlue(s)));
}

bool inDrawingArea(const Surface& surface, double x, double y)
{
    // The margin keeps samples off the right and bottom edges.
    return x > 0 && y > 0 && x < surface.width() - 50 && y < surface.height() - 50;
}

double checkedSize(const Editor& e)
{
    const double size = e.size();
    if (size < 0)
        throw AppError(AppError::InvalidPropertyValue);
    return size;
}

namespace {
// Read at first use within a move, so a move that ends early never reads it.
class Lazy {
public:
    Lazy(double (Editor::*read)() const, const Editor& e) : m_read(read), m_editor(e) {}
    double operator()()
    {
        if (!m_done) {
            m_value = (m_editor.*m_read)();
            m_done = true;
        }
        return m_value;
    }

private:
    double (Editor::*m_read)() const;
    const Editor& m_editor;
    double m_value = 0;
    bool m_done = false;
};
} // namespace

void WaterColour::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    checkedSize(e);
    e.surface.setCurrent(x, y);
}

void WaterColour::move(Editor& e, int buttons, float x, float y) const
{
    const double size = checkedSize(e);
    if (buttons != LeftButton || !e.state.down)
        return;
    Surface& s = e.surface;
    const double length = roundDown(size);
    Lazy transparency(&Editor::transparency, e);
    Lazy angle(&Editor::angle, e);
    double dx = 0, dy = 0;
    bool nibKnown = false;
    // A band of nib lines across the pointer's row; each takes the mix of the
    // previous one and the surface, so the colour bleeds along the band.
    for (std::int16_t h = roundWhole(-length / 2); size / 2 > h; h = addWhole(h, 1)) {
        const double px = x + h;
        if (!inDrawingArea(s, px, y))
            return;
        const std::optional<Colour> under = s.point(px, y);
        if (!under)
            return;
        const Colour paint = s.foreColor();
        const double t = transparency();
        if (t < 0 || t > 100)
            return;
        s.setForeColor(blend(paint, *under, t));
        if (!nibKnown) {
            const double a = roundDown(angle());
            dx = length * std::cos(a);
            dy = length * std::sin(a);
            nibKnown = true;
        }
        s.line(px, y, px + dx, y + dy, s.foreColor());
    }
}

void Marker::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    e.surface.setCurrent(x, y);
}

void Marker::move(Editor& e, int buttons, float x, float y) const
{
    checkedSize(e);
    if (buttons != LeftButton || !e.state.down)
        return;
    Surface& s = e.surface;
    if (!inDrawingArea(s, x, y))
        return;
    const std::optional<Colour> under = s.point(x, y);
    if (!under)
        return;
    const double t = e.transparency();
    if (t < 0 || t > 100)
        return;
    s.setForeColor(blend(e.state.selet, *under, t));
    s.lineTo(x, y);
}

} // namespace pictra

#include "tools/effects.h"

#include "editor/numbers.h"
#include "editor/surface.h"
#include "editor/twips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace pictra::effects {

namespace {
using i64 = std::int64_t;
constexpr i64 Tw = 15; // twips per pixel

// Pixels a line covers before and after its own row (or column).
struct Reach {
    int before = 0;
    int after = 0;
};

// Draws one line at the pen width on a scratch surface and looks which
// pixels across it are set, so the effects follow the surface's own
// rasterisation of wide pens.
Reach measureReach(int penWidth, bool vertical)
{
    if (penWidth <= 1)
        return {};
    const int mid = penWidth + 8;
    const double across = (2.0 * mid + 1) * Tw;
    const double along = 16.0 * Tw;
    Surface scratch(vertical ? across : along, vertical ? along : across);
    scratch.setDrawWidth(penWidth);
    const Colour ink = Colour::rgb(0, 0, 0);
    if (vertical)
        scratch.line(mid * Tw, 0, mid * Tw, along, ink);
    else
        scratch.line(0, mid * Tw, along, mid * Tw, ink);
    scratch.flush();
    const QImage& img = scratch.raster();
    int first = -1;
    int last = -1;
    for (int i = 0; i < 2 * mid + 1; ++i) {
        const QRgb p = vertical ? img.pixel(i, 8) : img.pixel(8, i);
        if (p == ink.resolve()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return {};
    return {mid - first, last - mid};
}

// Lines at twips first, first + step, ..., last (first >= 0): the last one
// whose pixels reach pixel p, if any.
std::optional<i64> lastLineReaching(i64 p, i64 first, i64 last, i64 step, Reach reach)
{
    const i64 bound = std::min(last, Tw * (p + reach.before) + Tw - 1);
    if (bound < first)
        return std::nullopt;
    const i64 pos = first + (bound - first) / step * step;
    if (pos / Tw + reach.after < p)
        return std::nullopt;
    return pos;
}

// Whole with the surface sizes taken wide.
i64 wholeWide(double v)
{
    return i64(roundHalfEven(v));
}

// A component rounded to whole; below 0 counts as 0, above 255 as 255.
int component(double v)
{
    return std::clamp(int(roundWhole(v)), 0, 255);
}

Colour gradientColour(i64 y, i64 hi, const Channels& c1, const Channels& c2)
{
    const double d = double(hi - y);
    int v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = component(double(c1[k]) * double(y) / double(hi) + double(c2[k]) * d / double(hi));
    return Colour::rgb(v[0], v[1], v[2]);
}

Colour channelsColour(const Channels& c)
{
    return Colour::rgb(c[0], c[1], c[2]);
}

// Full-width lines at y = first .. last twips, coloured by colourOf(y): each
// pixel row takes the colour of the last line reaching it.
template <class ColourOf>
void rowLines(Surface& s, i64 first, i64 last, ColourOf colourOf)
{
    if (last < first)
        return;
    const int width = s.pixelSize().width();
    const int height = s.pixelSize().height();
    const Reach reach = measureReach(s.drawWidth(), false);
    int top = height;
    int bottom = -1;
    for (int r = 0; r < height && width > 0; ++r) {
        const std::optional<i64> y = lastLineReaching(r, first, last, 1, reach);
        if (!y)
            continue;
        QRgb* row = s.scanLine(r);
        std::fill(row, row + width, colourOf(*y).resolve());
        top = std::min(top, r);
        bottom = r;
    }
    if (bottom >= top)
        s.wrote(QRect(0, top, width, bottom - top + 1));
    s.setForeColor(colourOf(last));
    s.setCurrent(s.width(), double(last));
    s.flush();
}
} // namespace

void verticalGradient(Surface& s, Channels colour1, Channels colour2)
{
    const i64 hi = wholeWide(s.height());
    // Lines at y = 2 .. hi + 1; none on a surface lower than a twip.
    if (hi < 1)
        return;
    rowLines(s, 2, hi + 1, [&](i64 y) { return gradientColour(y, hi, colour1, colour2); });
}

void stripes(Surface& s, Channels colour1, Channels colour2)
{
    const i64 hi = wholeWide(s.height());
    const Colour odd = channelsColour(colour1);
    const Colour even = channelsColour(colour2);
    rowLines(s, 1, hi + 1, [&](i64 y) { return (y % 2) ? odd : even; });
}

void oilPaper(Surface& s)
{
    const double hr = s.height();
    const i64 wi = wholeWide(s.width());
    // Line n (from 1, rows first, then columns) is A when n is odd.
    const auto colourOf = [](i64 n) { return (n % 2) ? OilPaperA : OilPaperB; };
    const i64 rowLast = hr >= 0 ? i64(hr) + 1 : 0; // rows at y = 1 .. rowLast
    const i64 colLast = wi >= 0 ? (wi / 5 + 1) * 5 : 0; // columns at x = 5 .. colLast

    const int width = s.pixelSize().width();
    const int height = s.pixelSize().height();
    if (width > 0 && height > 0) {
        const Reach rowReach = measureReach(s.drawWidth(), false);
        const Reach colReach = measureReach(s.drawWidth(), true);
        // Columns run from the top to hr, so each one crosses every row and
        // covers what the rows left in it.
        std::vector<QRgb> columns(std::size_t(width), 0);
        std::vector<bool> covered(std::size_t(width), false);
        bool all = true;
        for (int c = 0; c < width; ++c) {
            const std::optional<i64> x = lastLineReaching(c, 5, colLast, 5, colReach);
            if (x) {
                columns[std::size_t(c)] = colourOf(rowLast + *x / 5).resolve();
                covered[std::size_t(c)] = true;
            } else {
                all = false;
            }
        }
        for (int r = 0; r < height; ++r) {
            QRgb* row = s.scanLine(r);
            if (all) {
                std::memcpy(row, columns.data(), std::size_t(width) * sizeof(QRgb));
                continue;
            }
            if (const std::optional<i64> y = lastLineReaching(r, 1, rowLast, 1, rowReach))
                std::fill(row, row + width, colourOf(*y).resolve());
            for (int c = 0; c < width; ++c)
                if (covered[std::size_t(c)])
                    row[c] = columns[std::size_t(c)];
        }
        s.wrote(QRect(0, 0, width, height));
    }
    if (colLast >= 5) {
        s.setForeColor(colourOf(rowLast + colLast / 5));
        s.setCurrent(double(colLast), hr);
    } else if (rowLast >= 1) {
        s.setForeColor(colourOf(rowLast));
        s.setCurrent(s.width(), double(rowLast));
    }
    s.flush();
}

} // namespace pictra::effects

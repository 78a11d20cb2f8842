#pragma once

// The background effects as defined: lines one twip apart, each drawn
// through the surface's own line operation in the pen colour. Only the
// tests and the benchmarks use it, to check and time the direct effects.
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/effects.h"

#include <algorithm>

namespace reference {

using pictra::Colour;
using pictra::Surface;
using pictra::roundHalfEven;
using pictra::roundWhole;
using pictra::effects::Channels;

inline Colour wholeRgb(double r, double g, double b)
{
    auto c = [](double v) { return std::max(0, int(roundWhole(v))); };
    return Colour::rgb(c(r), c(g), c(b));
}

inline void penLine(Surface& s, Colour c, double x1, double y1, double x2, double y2)
{
    s.setForeColor(c);
    s.line(x1, y1, x2, y2, s.foreColor());
}

inline void referenceGradient(Surface& s, Channels c1, Channels c2)
{
    const double hi = roundHalfEven(s.height());
    double y = 1;
    while (y <= hi) {
        y = y + 1;
        const double d = hi - y;
        penLine(s,
                wholeRgb(c1[0] * y / hi + c2[0] * d / hi, c1[1] * y / hi + c2[1] * d / hi,
                         c1[2] * y / hi + c2[2] * d / hi),
                0, y, s.width(), y);
    }
}

inline void referenceStripes(Surface& s, Channels c1, Channels c2)
{
    const double hi = roundHalfEven(s.height());
    double y = 0;
    bool first = true;
    while (y <= hi) {
        y = y + 1;
        const Channels& c = first ? c1 : c2;
        first = !first;
        penLine(s, Colour::rgb(c[0], c[1], c[2]), 0, y, s.width(), y);
    }
}

inline void referenceOilPaper(Surface& s)
{
    const Colour a = Colour::rgb(255, 255, 240);
    const Colour b = Colour::rgb(255, 255, 200);
    const double wi = roundHalfEven(s.width());
    const double hr = s.height();
    bool first = true;
    double y = 0;
    while (y <= hr) {
        y = y + 1;
        penLine(s, first ? a : b, 0, y, s.width(), y);
        first = !first;
    }
    double x = 0;
    while (x <= wi) {
        x = x + 5;
        penLine(s, first ? a : b, x, 0, x, hr);
        first = !first;
    }
}

} // namespace reference

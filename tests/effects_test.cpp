#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/effects.h"
#include "effects_reference.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pictra;
using effects::Channels;

namespace {
using namespace reference;

enum class Effect { Gradient, Stripes, OilPaper };

void run(Effect e, Surface& s, bool byLines, Channels c1, Channels c2)
{
    switch (e) {
    case Effect::Gradient:
        byLines ? referenceGradient(s, c1, c2) : effects::verticalGradient(s, c1, c2);
        break;
    case Effect::Stripes:
        byLines ? referenceStripes(s, c1, c2) : effects::stripes(s, c1, c2);
        break;
    case Effect::OilPaper:
        byLines ? referenceOilPaper(s) : effects::oilPaper(s);
        break;
    }
    s.flush();
}

// Something to paint over: effects never clear first.
void scribble(Surface& s)
{
    s.setDrawWidth(3);
    s.line(0, 0, s.width(), s.height(), Colour::rgb(1, 2, 3));
    s.line(s.width(), 0, 0, s.height() / 2, Colour::rgb(200, 10, 10));
    s.setDrawWidth(1);
    s.flush();
}

struct Size {
    double w, h; // twips
    int pen;
};
} // namespace

TEST(Effects, AgreePixelForPixelWithTheLineByLineDefinition)
{
    const Size sizes[] = {
        {120 * 15.0, 80 * 15.0, 1},  {37 * 15.0 + 7, 23 * 15.0 + 11, 1}, // odd sizes, not whole pixels
        {33 * 15.0, 400, 1},         {50 * 15.0, 29 * 15.0, 2},          // low: gradient's last line below 0
        {41 * 15.0, 31 * 15.0, 3},   {45 * 15.0, 52 * 15.0 + 3, 8},      // wide pens
        {1 * 15.0, 1 * 15.0, 1},     {20 * 15.0, 0, 1},                  // tiny and empty
        {2200 * 15.0, 2190 * 15.0, 1},                                   // above 32767 twips both ways
    };
    const struct {
        Channels c1, c2;
    } colours[] = {{{255, 255, 255}, {0, 0, 0}}, {{12, 200, 77}, {250, 3, 140}}};
    for (const Size& z : sizes)
        for (Effect e : {Effect::Gradient, Effect::Stripes, Effect::OilPaper})
            for (const auto& c : colours) {
                if (z.w > 30000 && &c != &colours[1])
                    continue; // one colour pair is enough at the large size
                Surface fast(z.w, z.h);
                Surface ref(z.w, z.h);
                scribble(fast);
                scribble(ref);
                fast.setDrawWidth(z.pen);
                ref.setDrawWidth(z.pen);
                const Colour before = Colour::rgb(9, 9, 9);
                fast.setForeColor(before);
                ref.setForeColor(before);
                run(e, fast, false, c.c1, c.c2);
                run(e, ref, true, c.c1, c.c2);
                const auto where = testing::Message() << "effect " << int(e) << " size " << z.w << " x " << z.h
                                                      << " pen " << z.pen << " colour 1 red " << c.c1[0];
                ASSERT_EQ(fast.raster(), ref.raster()) << where;
                EXPECT_EQ(fast.foreColor(), ref.foreColor()) << where;
                EXPECT_EQ(fast.currentX(), ref.currentX()) << where;
                EXPECT_EQ(fast.currentY(), ref.currentY()) << where;
            }
}

TEST(Effects, CoverTheWholeSurfaceAbove32767Twips)
{
    Surface s(2400 * 15.0, 2300 * 15.0);
    effects::verticalGradient(s, {255, 255, 255}, {0, 0, 0});
    const QImage& img = s.raster();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2399, 2299), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(1200, 1150), qRgb(128, 128, 128));

    effects::stripes(s, {255, 0, 0}, {0, 0, 255});
    EXPECT_EQ(img.pixel(2399, 2298), qRgb(0, 0, 255)); // even rows end on an even twip
    EXPECT_EQ(img.pixel(2399, 2299), qRgb(255, 0, 0));
}

TEST(Effects, RepaintAndRefreshTheUndoCopiesOfWhatTheyWrite)
{
    Surface s(300 * 15.0, 200 * 15.0);
    QRect changed;
    s.onChanged = [&](const QRegion& r) { changed |= r.boundingRect(); };
    const Picture before = s.snapshot(); // makes the tile copies
    for (auto effect : {+[](Surface& x) { effects::oilPaper(x); },
                        +[](Surface& x) { effects::stripes(x, {1, 2, 3}, {4, 5, 6}); }}) {
        changed = QRect();
        effect(s);
        EXPECT_EQ(changed, QRect(0, 0, 300, 200));
        EXPECT_EQ(s.snapshot().toImage(), s.raster());
    }
    EXPECT_NE(before.toImage(), s.raster());
}

/*
 * Checks the circle outline tool (4) and the gradient disc tool (5) through the editor fixture. It
 * also checks GradientDisc directly on small surfaces of its own. Sizes are in twips, 15 to a
 * pixel. The disc draws rings from radius 2 up to the size plus one, each coloured by ringColour,
 * blending from the second stored colour at the centre to the first at the rim.
 */
#include "editor_fixture.h"
#include "editor/numbers.h"

#include "tools/tools.h"

using namespace pictra;

namespace {
constexpr QRgb White = 0xFFFFFFFF;

DiscColours redRimBlueCentre()
{
    // Only two channels are set; the rest keep DiscColours' zero defaults. The rim is pure red and
    // the centre pure blue.
    DiscColours c;
    c.colour1[0] = 255;
    c.colour2[2] = 255;
    return c;
}
} // namespace

using CircleTools = EditorFixture;

TEST_F(CircleTools, EachCircleHasTheSizeAsRadius)
{
    state().tool = 4;
    state().selet = Colour::rgb(0, 0, 255);
    state().sizer = "150"; // 10 pixels
    click(LeftButton, 100, 100);
    EXPECT_EQ(pixel(110, 100), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(100, 90), qRgb(0, 0, 255));
    // The tool draws an outline only, so the centre stays white.
    EXPECT_EQ(pixel(100, 100), White);
    EXPECT_EQ(pixel(112, 100), White);
}

TEST_F(CircleTools, DragLeavesATrailOfCircles)
{
    state().tool = 4;
    state().sizer = "150";
    drag(LeftButton, {50, 100}, {250, 100}, 4);
    for (int cx : {50, 100, 150, 200, 250})
        EXPECT_NE(pixel(cx, 100 - 10), White) << cx;
    // The point at 150 lies 12 pixels from the nearest trail centre, 2 pixels past the radius.
    EXPECT_EQ(pixel(150, 100 - 12), White);
}

TEST_F(CircleTools, BadSizeFailsThePressAfterItsSnapshot)
{
    state().tool = 4;
    state().sizer = "abc";
    const Colour before = state().sizerColour;
    down(LeftButton, 100, 100);
    EXPECT_EQ(state().sizer, "Value not Appropriate");
    EXPECT_EQ(state().sizerColour, before);
    // The ring position is 1, so the press stores a snapshot before the size is read and fails.
    // The press is still recorded as down.
    EXPECT_EQ(ring.order(), 1);
    EXPECT_TRUE(state().down);
}

TEST(GradientDiscRings, SizeFourRunsFromCentreColourToRim)
{
    // Rings of radius 2, 3, 4 and 5 twips.
    Surface s(100 * 15, 100 * 15);
    UndoRing ring;
    Editor e(s, ring);
    e.discSource = redRimBlueCentre;
    e.state.sizer = "4";
    // Ring i takes the fraction i/4 of the way from blue to red. For i=1, red is 63.75, rounded to
    // 64, and blue is 191.25, rounded to 191. For i=2, 127.5 rounds to 128.
    const Colour expected[] = {Colour::rgb(64, 0, 191), Colour::rgb(128, 0, 128), Colour::rgb(191, 0, 64),
                               Colour::rgb(255, 0, 0)};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(GradientDisc::ringColour(e.discColours(), 4, i), expected[i - 1]) << i;
    GradientDisc::paint(e, 750, 750);
    EXPECT_EQ(s.foreColor(), Colour::rgb(255, 0, 0)); // the outermost ring's colour
    // All four rings fall within 5 twips of the centre pixel, so the last ring, the red rim,
    // decides its colour.
    EXPECT_EQ(s.image().pixel(50, 50), qRgb(255, 0, 0));
}

// Drawing only the last of the rings that cover the same pixels must give
// what drawing every ring gives: the same pixels, pen and failure.
TEST(GradientDiscRings, MatchesDrawingEveryRing)
{
    // Reference path: ring i takes its colour and is drawn at radius i+1. The counter is a 16-bit
    // value stepped by addWhole, so a size past its range stops here with an error the fast path
    // must match.
    const auto everyRing = [](Editor& e, float x, float y) {
        const DiscColours c = e.discColours();
        const double size = e.size();
        for (std::int16_t i = 1; size >= i;) {
            e.surface.setForeColor(GradientDisc::ringColour(c, size, i));
            i = addWhole(i, 1);
            e.surface.circle(x, y, i);
        }
    };
    const struct {
        const char* size;
        int pen;
        float x, y;
    } cases[] = {
        {"1", 1, 750, 750},      {"4", 1, 750, 750},       {"14", 1, 757, 743},   {"15", 1, 750, 750},
        {"31.5", 1, 761.5f, 749}, {"100", 1, 750, 760},     {"3000", 1, 1502, 1497}, {"3000", 3, 1500, 1500},
        {"40", 2, 748, 751},     {"33000", 1, 1500, 1500}, // fails past 16 bits, as ring by ring
        {"32767.5", 1, 1500, 1500},
    };
    // Steep enough that the ring that fails has a colour of its own.
    const auto steep = [] {
        DiscColours d;
        d.colour2[0] = 30000;
        return d;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " pen " + std::to_string(c.pen));
        Surface fast(200 * 15, 200 * 15);
        Surface slow(200 * 15, 200 * 15);
        UndoRing ring;
        Editor a(fast, ring);
        Editor b(slow, ring);
        // Both editors get the same inputs. They differ only in how the rings are drawn.
        for (Editor* e : {&a, &b}) {
            e->discSource = QString::fromLatin1(c.size) == "32767.5" ? std::function<DiscColours()>(steep)
                                                                       : std::function<DiscColours()>(redRimBlueCentre);
            e->state.sizer = QString::fromLatin1(c.size);
            e->surface.setDrawWidth(c.pen);
        }
        const int fastError = errorOf([&] { GradientDisc::paint(a, c.x, c.y); });
        const int slowError = errorOf([&] { everyRing(b, c.x, c.y); });
        EXPECT_EQ(fastError, slowError);
        EXPECT_EQ(fast.image(), slow.image());
        EXPECT_EQ(fast.foreColor(), slow.foreColor());
        // The current position is compared too, so the fast path must leave the pen where the last
        // circle would.
        EXPECT_EQ(fast.currentX(), slow.currentX());
        EXPECT_EQ(fast.currentY(), slow.currentY());
    }
}

TEST_F(CircleTools, GradientDiscIsCentreColouredInsideAndRimColouredOutside)
{
    state().tool = 5;
    editor.discSource = redRimBlueCentre;
    state().sizer = "150";
    click(LeftButton, 100, 100);
    const QRgb centre = pixel(100, 100);
    EXPECT_LT(qRed(centre), 40);
    EXPECT_GT(qBlue(centre), 215);
    EXPECT_EQ(pixel(110, 100), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(112, 100), White);
}

TEST_F(CircleTools, GradientDiscWithoutSettingsIsBlack)
{
    state().tool = 5;
    click(LeftButton, 100, 100);
    EXPECT_GT(paintedCount(), 50);
    // With no colours stored, every painted pixel is black, and the lower bound rules out an empty
    // picture.
    EXPECT_EQ(countColour(qRgb(0, 0, 0)), paintedCount());
}

TEST_F(CircleTools, RightPressPaintsOneDiscAndOpensTheChooserButARightDragAddsNone)
{
    state().tool = 5;
    down(RightButton, 100, 100);
    // chooserShown counts how often the colour chooser opened; one right press opens it once.
    EXPECT_EQ(chooserShown, 1);
    const int oneDisc = paintedCount();
    EXPECT_GT(oneDisc, 0);
    move(RightButton, 200, 100);
    up(RightButton, 200, 100);
    // The count after a right drag equals that of the single disc.
    EXPECT_EQ(paintedCount(), oneDisc);
}

TEST_F(CircleTools, DiscBelowSizeOneDrawsNothingWithoutFailing)
{
    state().tool = 5;
    state().sizer = "0.5";
    click(LeftButton, 100, 100);
    // With size below 1, the loop condition "size >= 1" fails at once. Nothing is drawn and the
    // size text is left as it was.
    EXPECT_EQ(paintedCount(), 0);
    EXPECT_EQ(state().sizer, "0.5");
}

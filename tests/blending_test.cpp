#include "editor_fixture.h"

#include "tools/tools.h"

#include <cmath>

using namespace pictra;

class Blending : public EditorFixture {
protected:
    // Chooses a colour as the palette does: drawing colour and pen together.
    void choose(Colour c)
    {
        state().selet = c;
        surface.setForeColor(c);
    }
};

TEST_F(Blending, WaterColourBandHasOneLinePerOffset)
{
    // The last line ends at its offset plus the nib, so the current position
    // tells the last offset; the first is found where the left margin bites.
    const struct { const char* size; int first, last; } cases[] = {
        {"100", -50, 49}, {"101", -50, 50}, {"100.7", -50, 50}, {"7", -4, 3}, {"5", -2, 2}, {"1", 0, 0},
    };
    const double nib = std::cos(45.0);
    for (const auto& c : cases) {
        state().sizer = c.size;
        const double length = std::floor(std::stod(c.size));
        const float x = 3000, y = 1500;
        down(LeftButton, x / 15, y / 15);
        input.picDraw_MouseMove(LeftButton, 0, x, y);
        up(LeftButton, x / 15, y / 15);
        EXPECT_NEAR(surface.currentX() - x - length * nib, c.last, 1e-3) << c.size;

        // Pointer just close enough to the left edge for the first offset, and one twip closer.
        surface.setPicture(QImage());
        down(LeftButton, 10, 100);
        input.picDraw_MouseMove(LeftButton, 0, float(-c.first + 1), y);
        EXPECT_GT(paintedCount(), 0) << c.size;
        surface.setPicture(QImage());
        input.picDraw_MouseMove(LeftButton, 0, float(-c.first), y);
        EXPECT_EQ(paintedCount(), 0) << c.size;
        up(LeftButton, 10, 100);
    }
}

TEST_F(Blending, WaterColourSizeZeroPaintsNothing)
{
    state().sizer = "0";
    drag(LeftButton, {100, 100}, {150, 100});
    EXPECT_EQ(paintedCount(), 0);
    EXPECT_EQ(state().sizer, "0");
}

TEST_F(Blending, WaterColourStrokeStartsFromTheDrawingColour)
{
    state().Text1 = "100"; // pure paint, so the pen colour shows unmixed
    choose(Colour::rgb(255, 0, 0));
    drag(LeftButton, {100, 100}, {150, 100});
    EXPECT_EQ(pixel(125, 100), qRgb(255, 0, 0));
    choose(Colour::rgb(0, 0, 255));
    drag(LeftButton, {100, 200}, {150, 200});
    EXPECT_EQ(pixel(125, 200), qRgb(0, 0, 255));
}

TEST_F(Blending, WaterColourMixesIntoThePreviousMix)
{
    choose(Colour::rgb(0, 0, 0));
    down(LeftButton, 100, 100);
    move(LeftButton, 100, 100);
    // The first line is black into white at 85; later lines mix that mix
    // with the white they find, so the colour bleeds lighter along the band.
    EXPECT_EQ(pixel((1500 - 50) / 15, 100), qRgb(38, 38, 38));
    EXPECT_GT(surface.foreColor().red(), 38);
    EXPECT_LT(surface.foreColor().red(), 255);
}

TEST_F(Blending, TransparencyOutsideTheRangePaintsNothingAndIsNoFailure)
{
    for (const char* t : {"101", "-1"})
        for (int tool : {9, 10}) {
            state().tool = tool;
            state().Text1 = t;
            drag(LeftButton, {100, 100}, {150, 120});
            EXPECT_EQ(paintedCount(), 0) << t << " " << tool;
            EXPECT_EQ(state().sizer, "100");
        }
}

TEST_F(Blending, TransparencyThatIsNoNumberFailsThePaintingMove)
{
    for (int tool : {9, 10}) {
        state().tool = tool;
        state().sizer = "100";
        state().Text1 = "abc";
        move(0, 100, 100); // a hover move does not read it
        EXPECT_EQ(state().sizer, "100");
        drag(LeftButton, {100, 100}, {150, 120});
        EXPECT_EQ(state().sizer, "Value Not Appropriate") << tool;
        EXPECT_EQ(state().sizerColour, Colour::rgb(255, 0, 0));
        EXPECT_EQ(state().Text1, "abc");
    }
}

TEST_F(Blending, NegativeSizeFailsEveryHoverMove)
{
    for (int tool : {9, 10}) {
        state().tool = tool;
        state().sizer = "-100";
        move(0, 100, 100);
        EXPECT_EQ(state().sizer, "Value Not Appropriate") << tool;
    }
}

TEST_F(Blending, NothingIsPaintedOnTheTopRowOrNearTheBottomEdge)
{
    for (int tool : {9, 10}) {
        state().tool = tool;
        drag(LeftButton, {100, 0}, {200, 0});
        drag(LeftButton, {100, 297}, {200, 297}); // within 50 twips of the bottom
        EXPECT_EQ(paintedCount(), 0) << tool;
    }
}

TEST_F(Blending, MarkerPaintsTheDrawingColourMixedWithTheSurface)
{
    state().tool = 10;
    choose(Colour::rgb(0, 0, 0));
    drag(LeftButton, {100, 100}, {200, 100});
    EXPECT_EQ(pixel(150, 100), qRgb(38, 38, 38));
    // The marker mixes the fixed drawing colour, so a second pass darkens.
    drag(LeftButton, {100, 100}, {200, 100});
    EXPECT_EQ(pixel(150, 100), qRgb(6, 6, 6));
    int covered = 0;
    for (int y = 80; y < 120; ++y)
        covered += pixel(150, y) != qRgb(255, 255, 255);
    EXPECT_EQ(covered, 10);
}

TEST_F(Blending, MarkerResumesFromTheLastPointPaintedInsideTheArea)
{
    state().tool = 10;
    state().sizer = "15";
    down(LeftButton, 100, 100);
    move(LeftButton, 100, 50);
    move(LeftButton, 100, -20); // outside: nothing, position kept
    move(LeftButton, 200, 50);
    up(LeftButton, 200, 50);
    EXPECT_NE(pixel(150, 50), qRgb(255, 255, 255)); // (100,50) -> (200,50)
    EXPECT_EQ(pixel(100, 20), qRgb(255, 255, 255));
}

#include "editor_fixture.h"

#include <cmath>

using namespace pictra;

namespace {
constexpr QRgb Black = 0xFF000000;
}

class Freehand : public EditorFixture {};

TEST_F(Freehand, BrushRibbonFollowsThePointerShiftedByTheNib)
{
    state().tool = 1;
    state().selet = Colour::rgb(255, 0, 0);
    drag(LeftButton, {100, 100}, {150, 100}, 5);
    // Design nib: 100 twips at 45 radians, about 3.5 px right and 5.7 px down.
    EXPECT_EQ(pixel(150, 100), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(int((150 * 15 + 100 * std::cos(45.0)) / 15), int((100 * 15 + 100 * std::sin(45.0)) / 15)),
              qRgb(255, 0, 0));
    int above = 0, below = 0;
    const QImage img = surface.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                (y < 100 ? above : below)++;
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 50);
}

TEST_F(Freehand, BrushWithSizeZeroIsAPlainPolyline)
{
    state().tool = 1;
    state().sizer = "0";
    drag(LeftButton, {100, 100}, {150, 100}, 5);
    EXPECT_EQ(countColour(Black), 51);
    EXPECT_EQ(paintedCount(), 51);
}

TEST_F(Freehand, BrushWithNegativeSizePointsTheNibTheOtherWay)
{
    state().tool = 1;
    state().sizer = "-100";
    drag(LeftButton, {100, 100}, {150, 100}, 5);
    const QImage img = surface.image();
    for (int y = 101; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_GT(paintedCount(), 51);
}

TEST(FreehandAngle, BrushUsesTheWholeRadiansRoundedDown)
{
    const struct { const char* typed; const char* same; } cases[] = {{"45.9", "45"}, {"-0.5", "-1"}};
    for (const auto& c : cases) {
        QImage pictures[2];
        for (int i = 0; i < 2; ++i) {
            Surface s(200 * 15, 200 * 15);
            UndoRing ring;
            Editor e(s, ring);
            PointerInput in(e);
            e.state.tool = 1;
            e.state.oris = i == 0 ? c.typed : c.same;
            in.picDraw_MouseDown(1, 0, 1500, 1500);
            for (int k = 1; k <= 5; ++k)
                in.picDraw_MouseMove(1, 0, float(1500 + 150 * k), float(1500 + 75 * k));
            pictures[i] = s.image();
        }
        EXPECT_EQ(pictures[0], pictures[1]) << c.typed;
    }
}

TEST_F(Freehand, BrushDraggedWithTheRightButtonPaintsNothing)
{
    state().tool = 1;
    drag(RightButton, {100, 100}, {150, 130});
    EXPECT_EQ(paintedCount(), 0);
}

TEST_F(Freehand, SizedPensTakeATenthOfTheSizeAsWidth)
{
    const struct { const char* size; int width; } cases[] = {{"15", 2}, {"25", 2}, {"35", 4}, {"100", 10}, {"10", 1}};
    for (int tool : {10, 11, 12})
        for (const auto& c : cases) {
            state().tool = tool;
            state().sizer = c.size;
            move(0, 50, 50); // a hover move sets the width too
            EXPECT_EQ(surface.drawWidth(), c.width) << tool << " " << c.size;
            EXPECT_EQ(state().sizer, c.size);
        }
    state().tool = 1;
    move(0, 50, 50);
    EXPECT_EQ(surface.drawWidth(), 1);
}

TEST_F(Freehand, SizeFiveRoundsToAZeroWidthAndEveryMoveFails)
{
    state().tool = 12;
    state().sizer = "5";
    move(0, 50, 50);
    EXPECT_EQ(state().sizer, "Value Not Appropriate");
    EXPECT_EQ(state().sizerColour, Colour::rgb(255, 0, 0));
    // The message replaces the size, so the next stroke fails at its moves too.
    drag(LeftButton, {50, 50}, {100, 50});
    EXPECT_EQ(paintedCount(), 0);
    EXPECT_EQ(state().sizer, "Value Not Appropriate");
}

TEST_F(Freehand, SketchPenUsesTheSurfacePenColourNotTheDrawingColour)
{
    state().selet = Colour::rgb(255, 0, 0);
    state().tool = 10; // a marker stroke leaves its last mix as the pen colour
    drag(LeftButton, {50, 50}, {100, 50});
    EXPECT_EQ(surface.foreColor(), Colour::rgb(255, 38, 38));
    state().tool = 12;
    state().sizer = "10";
    drag(LeftButton, {50, 150}, {100, 150});
    EXPECT_EQ(pixel(75, 150), qRgb(255, 38, 38));
}

TEST_F(Freehand, EraserPaintsTenPixelLinesInTheBackgroundColour)
{
    state().back = Colour::rgb(0, 0, 255);
    surface.setForeColor(Colour::rgb(0, 255, 0));
    state().tool = 11;
    drag(LeftButton, {50, 100}, {150, 100});
    int covered = 0;
    for (int y = 80; y < 120; ++y)
        covered += pixel(100, y) == qRgb(0, 0, 255);
    EXPECT_EQ(covered, 10);
    EXPECT_EQ(surface.foreColor(), Colour::rgb(0, 255, 0));
}

TEST_F(Freehand, EraserStartsWithTheHighlightTextSystemColour)
{
    state().tool = 11;
    drag(LeftButton, {50, 100}, {150, 100});
    EXPECT_EQ(state().back, SystemColour::HighlightText);
    EXPECT_EQ(pixel(100, 100), SystemColour::HighlightText.resolve());
}

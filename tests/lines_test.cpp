#include "editor_fixture.h"

using namespace pictra;

namespace {
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
} // namespace

using LineTools = EditorFixture;

TEST_F(LineTools, FirstLineAlsoJoinsTheTopLeftCornerToItsStart)
{
    state().tool = 2;
    drag(LeftButton, {100, 100}, {200, 150});
    EXPECT_EQ(pixel(50, 50), Black);   // (0,0) -> (100,100)
    EXPECT_EQ(pixel(150, 125), Black); // (100,100) -> (200,150)
    EXPECT_EQ(surface.currentX(), 200 * 15);
}

TEST_F(LineTools, ConsecutiveLinesFormOnePolyline)
{
    state().tool = 2;
    drag(LeftButton, {10, 10}, {100, 10});  // A -> B
    drag(LeftButton, {100, 60}, {200, 60}); // C -> D adds B -> C and C -> D
    EXPECT_EQ(pixel(100, 35), Black);
    EXPECT_EQ(pixel(150, 60), Black);
    EXPECT_EQ(pixel(150, 35), White);
}

TEST_F(LineTools, LineToolPaintsNothingWhileThePointerMoves)
{
    state().tool = 2;
    down(LeftButton, 100, 100);
    for (int i = 0; i < 20; ++i)
        move(LeftButton, 100 + i * 5, 120);
    EXPECT_EQ(paintedCount(), 0);
    up(LeftButton, 200, 120);
    EXPECT_GT(paintedCount(), 0);
}

TEST_F(LineTools, RayLinesBeforeAnyAnchorRadiateFromTheTopLeftCorner)
{
    state().tool = 3;
    down(LeftButton, 200, 100);
    move(LeftButton, 200, 200);
    EXPECT_EQ(pixel(100, 100), Black); // on the ray (0,0) -> (200,200)
    EXPECT_EQ(pixel(100, 50), Black);  // the first move also rays to the press point
    up(LeftButton, 300, 200);
    EXPECT_EQ(pixel(250, 200), Black); // the release closes the outline
}

TEST_F(LineTools, RightClickMovesTheAnchorAndTheNextFanStartsThere)
{
    state().tool = 3;
    click(RightButton, 300, 250);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(state().x2, 300 * 15);
    EXPECT_EQ(state().y2, 250 * 15);
    EXPECT_EQ(paintedCount(), 0);
    down(LeftButton, 100, 250);
    move(LeftButton, 100, 50);
    EXPECT_EQ(pixel(200, 150), Black); // on (300,250) -> (100,50)
    EXPECT_EQ(pixel(50, 50), White);
}

TEST_F(LineTools, RightDragWithTheLineToolMovesTheAnchorToTheRelease)
{
    state().tool = 2;
    drag(RightButton, {50, 50}, {120, 80});
    EXPECT_EQ(paintedCount(), 0);
    EXPECT_EQ(state().x2, 120 * 15);
    EXPECT_EQ(state().y2, 80 * 15);
    // A left line press moves the shared anchor to its start.
    drag(LeftButton, {10, 200}, {60, 200});
    EXPECT_EQ(state().x2, 10 * 15);
    EXPECT_EQ(state().y2, 200 * 15);
}

TEST_F(LineTools, PressPointIsRoundedHalfToEven)
{
    state().tool = 2;
    input.picDraw_MouseDown(LeftButton, 0, 22.5f, 37.5f);
    EXPECT_EQ(state().pressX, 22);
    EXPECT_EQ(state().pressY, 38);
    EXPECT_EQ(state().x2, 22.5f); // the anchor keeps the exact point
}

class Picker : public EditorFixture {
protected:
    void SetUp() override
    {
        surface.setDrawWidth(20);
        surface.line(100 * 15, 100 * 15, 100 * 15, 100 * 15, Colour::rgb(255, 0, 0));
        surface.line(200 * 15, 100 * 15, 200 * 15, 100 * 15, Colour::rgb(0, 255, 0));
        surface.setDrawWidth(1);
        state().tool = 8;
    }
};

TEST_F(Picker, LeftClickPicksAndADragWithTheLeftButtonKeepsIt)
{
    const QImage before = surface.image();
    down(LeftButton, 100, 100);
    EXPECT_EQ(state().redo, Colour::rgb(255, 0, 0));
    move(LeftButton, 200, 100);
    up(LeftButton, 200, 100);
    EXPECT_EQ(state().redo, Colour::rgb(255, 0, 0));
    EXPECT_EQ(surface.image(), before);
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 0));
    EXPECT_EQ(surface.foreColor(), SystemColour::WindowText);
}

TEST_F(Picker, RightDragPicksContinuouslyAndKeepsTheSwatchOutsideThePicture)
{
    down(RightButton, 100, 100);
    EXPECT_EQ(state().redo, Colour::rgb(255, 0, 0));
    move(RightButton, 200, 100);
    EXPECT_EQ(state().redo, Colour::rgb(0, 255, 0));
    move(RightButton, -50, 100);
    EXPECT_EQ(state().redo, Colour::rgb(0, 255, 0));
    move(RightButton, 300, 250);
    EXPECT_EQ(state().redo, Colour::rgb(255, 255, 255));
}

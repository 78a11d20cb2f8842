#include "editor_fixture.h"

using namespace pictra;

using Pointer = EditorFixture;

TEST_F(Pointer, EditorStartsAtItsDesignValues)
{
    EXPECT_EQ(state().tool, 9);
    EXPECT_EQ(state().sizer, "100");
    EXPECT_EQ(state().oris, "45");
    EXPECT_EQ(state().Text1, "85");
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 0));
    EXPECT_EQ(state().x2, 0);
    EXPECT_EQ(state().y2, 0);
    EXPECT_FALSE(state().down);
}

TEST_F(Pointer, WaterColourLeftDragPaints)
{
    drag(LeftButton, {100, 100}, {200, 120});
    EXPECT_GT(paintedCount(), 100);
}

TEST_F(Pointer, RightPressOpensTheChooserTakesASnapshotAndPaintsNothing)
{
    state().redoCounter = 3;
    down(RightButton, 100, 100);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(ring.order(), 1);
    EXPECT_EQ(state().redoCounter, 0);
    move(RightButton, 150, 100);
    up(RightButton, 150, 100);
    EXPECT_EQ(paintedCount(), 0);
}

TEST_F(Pointer, EveryPressTakesASnapshotAlsoWhenItPaintsNothing)
{
    state().tool = 8;
    for (int button : {LeftButton, RightButton, MiddleButton})
        click(button, 10, 10);
    EXPECT_EQ(ring.order(), 3);
}

// A press fills a blank raster, so that the first move of its stroke does
// not wait for it; what the surface shows and the undo copy stay white.
TEST_F(Pointer, PressFillsABlankRasterWithItsColourBeforeTheFirstMove)
{
    state().tool = 1; // the brush paints nothing at its press
    surface.setBackColor(Colour::rgb(0, 128, 255));
    ASSERT_TRUE(surface.blankColour().has_value());
    down(LeftButton, 100, 100);
    EXPECT_FALSE(surface.blankColour().has_value());
    const QImage filled = surface.raster().copy();
    EXPECT_EQ(filled.pixel(0, 0), qRgb(0, 128, 255));
    EXPECT_EQ(filled.pixel(filled.width() - 1, filled.height() - 1), qRgb(0, 128, 255));
    EXPECT_EQ(ring.pic(0).toImage(), filled);
}

TEST_F(Pointer, NoToolPaintsWithTwoButtonsHeld)
{
    for (int tool : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
        state().tool = tool;
        down(LeftButton, 100, 100);
        surface.setPicture(QImage()); // forget what the press itself painted
        for (int i = 1; i <= 5; ++i)
            move(LeftButton | RightButton, 100 + 10 * i, 100 + 5 * i);
        EXPECT_EQ(paintedCount(), 0) << tool;
        up(RightButton, 150, 125);
        up(LeftButton, 150, 125);
        surface.setPicture(QImage());
    }
}

TEST_F(Pointer, MovesWithAButtonButNoPressOnTheSurfacePaintNothing)
{
    for (int tool : {1, 3, 4, 5, 9, 10, 11, 12}) {
        state().tool = tool;
        for (int i = 0; i < 5; ++i)
            move(LeftButton, 100 + 10 * i, 100);
        EXPECT_EQ(paintedCount(), 0) << tool;
    }
}

TEST_F(Pointer, FailedMoveMarksTheSizeRedAndTheNextPressClearsTheMark)
{
    state().tool = 12;
    state().orisColour = Colour::rgb(1, 2, 3);
    state().sizer = "abc";
    move(0, 10, 10);
    EXPECT_EQ(state().sizer, "Value Not Appropriate");
    EXPECT_EQ(state().sizerColour, Colour::rgb(255, 0, 0));
    down(LeftButton, 10, 10);
    EXPECT_EQ(state().sizerColour, Colour::rgb(1, 2, 3));
    EXPECT_EQ(state().sizer, "Value Not Appropriate"); // the message stays
}

TEST_F(Pointer, FailedPressKeepsWhatWasDoneBeforeTheFailure)
{
    state().tool = 9;
    state().sizer = "-1";
    down(LeftButton, 10, 10);
    EXPECT_EQ(state().sizer, "Value not Appropriate");
    EXPECT_TRUE(state().down);
    EXPECT_EQ(ring.order(), 1);
}

TEST_F(Pointer, NumbersOutsideTheToolTableSelectNoTool)
{
    state().selet = Colour::rgb(0, 255, 0);
    state().caret.visible = true;
    for (int tool : {0, 7, 15, -1}) {
        state().tool = tool;
        drag(LeftButton, {10, 10}, {100, 100});
        EXPECT_EQ(paintedCount(), 0) << tool;
    }
    EXPECT_EQ(surface.foreColor(), Colour::rgb(0, 255, 0)); // the unmatched press takes the drawing colour
    EXPECT_FALSE(state().caret.visible);                   // the unmatched move hides the caret
}

TEST_F(Pointer, PositionsPast16BitsOfTwipsDoNotFail)
{
    surface.setWidth(3000 * 15);
    state().tool = 2;
    input.picDraw_MouseDown(LeftButton, 0, 40000.f, 150.f);
    EXPECT_EQ(state().pressX, 40000);
    input.picDraw_MouseUp(LeftButton, 0, 40500.f, 150.f);
    EXPECT_EQ(state().sizer, "100");
    EXPECT_EQ(pixel(2680, 10), qRgb(0, 0, 0));
}

TEST_F(Pointer, ClickResetsThePenColourOnlyForWaterColour)
{
    state().selet = Colour::rgb(0, 0, 255);
    surface.setForeColor(Colour::rgb(9, 9, 9));
    state().tool = 12;
    input.picDraw_Click();
    input.picDraw_DblClick();
    EXPECT_EQ(surface.foreColor(), Colour::rgb(9, 9, 9));
    state().tool = 9;
    input.picDraw_DblClick();
    EXPECT_EQ(surface.foreColor(), Colour::rgb(0, 0, 255));
}

TEST_F(Pointer, ChoosingAToolChangesNothingElse)
{
    state().sizer = "7";
    state().x2 = 5;
    for (int tool : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
        state().tool = tool;
        move(0, 10, 10);
        EXPECT_EQ(state().sizer, "7") << tool;
        EXPECT_EQ(state().x2, 5);
        EXPECT_EQ(state().selet, Colour::rgb(0, 0, 0));
    }
}

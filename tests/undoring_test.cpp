#include "editor_fixture.h"

#include <functional>

using namespace pictra;

class Undo : public EditorFixture {
protected:
    // Stroke n draws its own short line, so every picture differs.
    void stroke(int n)
    {
        pictures.push_back(surface.image());
        state().tool = 12;
        state().sizer = "15";
        drag(LeftButton, {10.0 + 20 * (n % 15), 10.0 + 15 * (n / 15)}, {20.0 + 20 * (n % 15), 10.0 + 15 * (n / 15)});
    }
    void strokes(int n)
    {
        for (int i = 0; i < n; ++i)
            stroke(i);
    }
    // pictures[i] is the picture before stroke i.
    std::vector<QImage> pictures;
};

TEST_F(Undo, BeforeAnyPressShowsTheWhiteSlotAndRedoReturnsThePicture)
{
    surface.line(0, 0, 3000, 3000, Colour::rgb(255, 0, 0)); // drawn without a press
    const QImage drawn = surface.image();
    editor.undo();
    EXPECT_EQ(ring.order(), 12);
    EXPECT_EQ(state().redoCounter, 1);
    EXPECT_EQ(surface.pixelSize(), QSize(400, 300));
    EXPECT_EQ(surface.image(), UndoRing::blankSlot().toImage().copy(0, 0, 400, 300));
    editor.redo();
    EXPECT_EQ(surface.image(), drawn);
    EXPECT_EQ(ring.order(), 0);
}

TEST_F(Undo, UndoShowsThePictureBeforeTheLastStrokeAndRedoBringsTheStrokeBack)
{
    strokes(3);
    const QImage latest = surface.image();
    editor.undo();
    EXPECT_EQ(ring.order(), 2);
    EXPECT_EQ(surface.image(), pictures[2]);
    editor.redo();
    EXPECT_EQ(surface.image(), latest);
    EXPECT_EQ(ring.order(), 3);
    editor.redo(); // nothing left to redo
    EXPECT_EQ(surface.image(), latest);
    EXPECT_EQ(state().redoCounter, 0);
}

TEST_F(Undo, TwoUndosThenRedosWalkForwardToTheLatestPicture)
{
    strokes(3);
    const QImage latest = surface.image();
    editor.undo();
    editor.undo();
    EXPECT_EQ(surface.image(), pictures[1]);
    editor.redo();
    EXPECT_EQ(surface.image(), pictures[2]);
    editor.redo();
    EXPECT_EQ(surface.image(), latest);
    editor.redo();
    EXPECT_EQ(surface.image(), latest);
    EXPECT_EQ(ring.order(), 3);
}

TEST_F(Undo, ThirteenStrokesFillTheRing)
{
    strokes(13);
    EXPECT_EQ(ring.order(), 0);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(ring.pic(i).toImage(), pictures[std::size_t(i)]) << i;
    editor.undo(); // the picture after stroke 13 goes into slot 0 first
    EXPECT_EQ(ring.order(), 12);
    EXPECT_EQ(surface.image(), pictures[12]);
}

TEST_F(Undo, FourteenthStrokeOverwritesTheOldestSlot)
{
    strokes(14);
    EXPECT_EQ(ring.order(), 1);
    EXPECT_EQ(ring.pic(0).toImage(), pictures[13]);
    editor.undo();
    EXPECT_EQ(surface.image(), pictures[13]);
    editor.undo();
    EXPECT_EQ(surface.image(), pictures[12]);
    EXPECT_EQ(ring.order(), 12);
}

TEST_F(Undo, MoreUndosThanSlotsCycleThroughTheRing)
{
    strokes(3);
    const QImage latest = surface.image();
    for (int i = 0; i < 13; ++i)
        editor.undo();
    EXPECT_EQ(ring.order(), 3);
    EXPECT_EQ(surface.image(), latest);
    for (int i = 0; i < 13; ++i)
        editor.redo();
    EXPECT_EQ(surface.image(), latest);
    EXPECT_EQ(state().redoCounter, 0);
}

TEST_F(Undo, APressAfterUndosEndsRedo)
{
    strokes(3);
    editor.undo();
    editor.undo();
    click(RightButton, 300, 250); // even a press that paints nothing
    const QImage shown = surface.image();
    EXPECT_EQ(state().redoCounter, 0);
    EXPECT_EQ(ring.order(), 2);
    editor.redo();
    EXPECT_EQ(surface.image(), shown);
}

TEST_F(Undo, WholePictureChangeTakesASnapshotFirst)
{
    strokes(2);
    const QImage drawn = surface.image();
    state().redoCounter = 2; // as after undos: the change must end redo
    editor.takeUndoSnapshot();
    EXPECT_EQ(state().redoCounter, 0);
    surface.setBackColor(Colour::rgb(255, 255, 0));
    editor.undo();
    EXPECT_EQ(surface.image(), drawn);
    editor.redo();
    EXPECT_EQ(surface.image().pixel(5, 5), qRgb(255, 255, 0));
}

TEST_F(Undo, SnapshotsOfAnUnchangedSurfaceShareTheirPixels)
{
    stroke(0);
    editor.takeUndoSnapshot();
    editor.takeUndoSnapshot();
    const auto& a = ring.pic(1).tiles();
    const auto& b = ring.pic(2).tiles();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].constBits(), b[i].constBits()) << i;
}

TEST_F(Undo, ASnapshotCopiesOnlyWhatTheLastStrokeWrote)
{
    editor.takeUndoSnapshot();
    stroke(0); // its press snapshots, then it paints a short line
    editor.takeUndoSnapshot();
    const auto& before = ring.pic(1).tiles();
    const auto& after = ring.pic(2).tiles();
    int copied = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        copied += before[i].constBits() != after[i].constBits();
    EXPECT_GE(copied, 1);
    EXPECT_LE(copied, 2);
    EXPECT_NE(ring.pic(1).toImage(), ring.pic(2).toImage());

    // After an undo the restored tiles serve the next snapshot as they are.
    const Picture shown = ring.pic(2);
    editor.undo(); // shows slot 2
    editor.takeUndoSnapshot();
    const auto& restored = shown.tiles();
    const auto& again = ring.pic(2).tiles();
    for (std::size_t i = 0; i < restored.size(); ++i)
        ASSERT_EQ(restored[i].constBits(), again[i].constBits()) << i;
}

// What a narrower surface hides is part of the drawing: it comes back when
// the surface grows again, also after undo, redo and whole-picture changes.
class HiddenPart : public Undo {
protected:
    static constexpr QPoint Mark{390, 150}; // right of the narrowed surface

    void SetUp() override
    {
        surface.line(Mark.x() * Tw, Mark.y() * Tw, Mark.x() * Tw, Mark.y() * Tw, Colour::rgb(255, 0, 0));
        surface.setWidth(200 * Tw);
    }
    QRgb markAfterGrowing()
    {
        surface.setWidth(400 * Tw);
        const QRgb c = pixel(Mark.x(), Mark.y());
        surface.setWidth(200 * Tw);
        return c;
    }
};

TEST_F(HiddenPart, SurvivesUndoAndRedo)
{
    stroke(0);
    stroke(1);
    editor.undo();
    EXPECT_EQ(markAfterGrowing(), qRgb(255, 0, 0));
    editor.undo();
    EXPECT_EQ(markAfterGrowing(), qRgb(255, 0, 0));
    editor.redo();
    EXPECT_EQ(markAfterGrowing(), qRgb(255, 0, 0));
    EXPECT_EQ(surface.image(), pictures[1]); // redo shows the picture before stroke 1
}

TEST_F(HiddenPart, ComesBackWithAnUndoOfAWholePictureChange)
{
    const struct {
        const char* change;
        std::function<void(pictra::Surface&)> apply;
    } cases[] = {
        {"background colour", [](pictra::Surface& s) { s.setBackColor(Colour::rgb(255, 255, 0)); }},
        {"small picture", [](pictra::Surface& s) { s.setPicture(Surface::blankImage(QSize(20, 20), qRgb(0, 0, 255))); }},
        {"large picture",
         [](pictra::Surface& s) { s.setPicture(Surface::blankImage(QSize(500, 400), qRgb(0, 0, 255))); }},
        {"no picture", [](pictra::Surface& s) { s.setPicture(QImage()); }},
    };
    for (const auto& c : cases) {
        editor.takeUndoSnapshot();
        c.apply(surface);
        EXPECT_NE(markAfterGrowing(), qRgb(255, 0, 0)) << c.change; // replaced, hidden part too
        editor.undo();
        EXPECT_EQ(markAfterGrowing(), qRgb(255, 0, 0)) << c.change;
        editor.redo();
        EXPECT_NE(markAfterGrowing(), qRgb(255, 0, 0)) << c.change; // the change again
        editor.undo();
        EXPECT_EQ(markAfterGrowing(), qRgb(255, 0, 0)) << c.change;
    }
}

TEST(UndoRingOfTheProgram, IsOneRingForTheWholeRun)
{
    EXPECT_EQ(&files(), &files());
    EXPECT_EQ(files().pic(5).size(), QSize(1247, 679));
    EXPECT_EQ(files().pic(5).toImage().pixel(1246, 678), qRgb(255, 255, 255));
}

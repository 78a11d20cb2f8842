/*
 * Tests the eaat window on the fixture's surface. Each test mixes a colour with the three sliders,
 * stores it with Command1 or Command2, and presses an effect button. It then checks the pixels,
 * the pen colour, the number labels and the swatch frames. SetUp makes the editor the tool target
 * before opening the window. TearDown closes any window still loaded and flushes deferred deletes
 * before releasing the target, so no window carries over into the next test.
 */
#include "editor_fixture.h"

#include "extras/windows.h"
#include "tools/effects.h"
#include "windows/eaat.h"
#include "windows/tooltarget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace pictra;

namespace {
// The swatch frames show their colour as the palette's Window role; rgb() drops alpha so the
// result compares equal to qRgb values.
QRgb swatch(const QFrame* shape)
{
    return shape->palette().color(QPalette::Window).rgb();
}
} // namespace

class EaatWindow : public EditorFixture {
protected:
    void SetUp() override
    {
        setToolTarget(&editor);
        w = &windows::open<eaat>();
    }
    void TearDown() override
    {
        if (eaat* e = windows::loaded<eaat>())
            e->close();
        settle();
        releaseToolTarget(&editor);
    }
    // Effects and close() delete the window later, so this flush must run before loaded<eaat>()
    // can report nullptr.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Slider1, Slider2 and Slider3 carry red, green and blue in that order.
    void mix(int r, int g, int b)
    {
        w->Slider1->setValue(r);
        w->Slider2->setValue(g);
        w->Slider3->setValue(b);
    }
    void press(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // The surface's whole pixel count, used to prove that one colour, or two together, covers
    // every pixel.
    int pixels() { return surface.pixelSize().width() * surface.pixelSize().height(); }

    eaat* w = nullptr;
};

TEST_F(EaatWindow, OpensWithBlackSwatchesAndSlidersAtZero)
{
    EXPECT_EQ(w->windowTitle(), "Advanced Background");
    for (QSlider* s : {w->Slider1, w->Slider2, w->Slider3}) {
        EXPECT_EQ(s->value(), 0);
        EXPECT_EQ(s->maximum(), 255);
        EXPECT_EQ(s->pageStep(), 5);
    }
    for (QFrame* f : {w->Shape1, w->Shape2, w->Shape3})
        EXPECT_EQ(swatch(f), qRgb(0, 0, 0));
    for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label6}) {
        EXPECT_EQ(l->text(), "0");
        EXPECT_FALSE(l->isVisible());
    }
    EXPECT_EQ(w->Command3->text(), "Apply Vertical Gradient");
    EXPECT_EQ(w->Command4->text(), "Apply Stripes");
    EXPECT_EQ(w->Command5->text(), "Mimic Oil paper");
    EXPECT_EQ(w->Command3->geometry(), QRect(296, 192, 161, 25));
}

TEST_F(EaatWindow, EachEffectWithoutColoursPaintsBlackOrItsYellowsAndUnloads)
{
    const struct {
        QPushButton* eaat::*button;
        bool oilPaper;
    } cases[] = {{&eaat::Command3, false}, {&eaat::Command4, false}, {&eaat::Command5, true}};
    // Each case opens the window again because the effect before it unloaded it. The white back
    // colour means an all-black result was painted by the effect, not left over.
    for (const auto& c : cases) {
        surface.setBackColor(Colour::rgb(255, 255, 255));
        w = &windows::open<eaat>();
        // Calls through the member pointer, so all three buttons share one loop.
        press(w->*c.button);
        EXPECT_EQ(windows::loaded<eaat>(), nullptr);
        if (c.oilPaper)
            EXPECT_EQ(countColour(qRgb(255, 255, 240)) + countColour(qRgb(255, 255, 200)), pixels());
        else
            EXPECT_EQ(countColour(qRgb(0, 0, 0)), pixels());
    }
}

TEST_F(EaatWindow, GradientRunsFromColourTwoAtTheTopToColourOneAtTheBottom)
{
    mix(255, 255, 255);
    press(w->Command1);
    mix(0, 0, 0);
    press(w->Command2);
    press(w->Command3);
    // Row 0 shows the line at 14 twips: 255 * 14 / 4500 rounds to 1.
    EXPECT_EQ(pixel(10, 0), qRgb(1, 1, 1));
    EXPECT_EQ(pixel(10, 299), qRgb(255, 255, 255));
    // Between the ends, red grows from top to bottom.
    EXPECT_LT(qRed(pixel(10, 100)), qRed(pixel(10, 200)));
}

TEST_F(EaatWindow, EffectsUseOnlyTheLastStoredColoursNotTheSliders)
{
    mix(10, 20, 30);
    press(w->Command1);
    mix(40, 50, 60);
    press(w->Command1); // the second colour 1 replaces the first
    EXPECT_EQ(w->Label1->text(), "40");
    EXPECT_EQ(swatch(w->Shape1), qRgb(40, 50, 60));
    mix(70, 80, 90);
    press(w->Command2);
    mix(200, 0, 0); // only the live swatch follows
    EXPECT_EQ(swatch(w->Shape3), qRgb(200, 0, 0));
    EXPECT_EQ(swatch(w->Shape2), qRgb(70, 80, 90));

    press(w->Command4);
    // Stripes alternate row by row, so row 1 takes colour one and row 2 takes colour two.
    EXPECT_EQ(countColour(qRgb(40, 50, 60)) + countColour(qRgb(70, 80, 90)), pixels());
    EXPECT_EQ(pixel(0, 1), qRgb(40, 50, 60));
    EXPECT_EQ(pixel(0, 2), qRgb(70, 80, 90));
}

TEST_F(EaatWindow, PenIsLeftAtTheLastLineAndTheDrawingColourUntouched)
{
    state().selet = Colour::rgb(1, 2, 3);
    mix(255, 0, 0);
    press(w->Command1);
    press(w->Command4);
    // 300 pixel rows: the last line lies at 4501 twips, an odd one.
    EXPECT_EQ(surface.foreColor(), Colour::rgb(255, 0, 0));
    EXPECT_EQ(state().selet, Colour::rgb(1, 2, 3));

    // Command4 unloaded the window, so the oil paper run needs a new one.
    w = &windows::open<eaat>();
    press(w->Command5);
    EXPECT_NE(surface.foreColor(), Colour::rgb(255, 0, 0));
    EXPECT_TRUE(surface.foreColor() == effects::OilPaperA || surface.foreColor() == effects::OilPaperB);
}

TEST_F(EaatWindow, ReopeningAfterAnEffectStartsFromBlackAndZero)
{
    mix(90, 91, 92);
    press(w->Command1);
    press(w->Command2);
    press(w->Command3);
    // The gradient unloaded the window, so this window is new and must hold none of the mixed
    // colours.
    eaat& again = windows::open<eaat>();
    EXPECT_EQ(again.Slider1->value(), 0);
    EXPECT_EQ(again.Label1->text(), "0");
    EXPECT_EQ(again.Label4->text(), "0");
    EXPECT_EQ(swatch(again.Shape1), qRgb(0, 0, 0));
    EXPECT_EQ(swatch(again.Shape2), qRgb(0, 0, 0));
}

TEST_F(EaatWindow, AnEffectCanBeUndone)
{
    state().tool = 4;
    click(LeftButton, 50, 50); // a circle
    const QImage drawn = surface.image();
    ASSERT_GT(paintedPixels(drawn), 0);
    press(w->Command3);
    ASSERT_EQ(countColour(qRgb(0, 0, 0)), pixels());
    // Undo must give back the circle image exactly, and redo must paint the whole surface black
    // again.
    editor.undo();
    EXPECT_EQ(surface.image(), drawn);
    editor.redo();
    EXPECT_EQ(countColour(qRgb(0, 0, 0)), pixels());
}

#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/flatfield.h"
#include "app/form1.h"
#include "editor/picdraw.h"

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictra;

namespace {
class Layout : public ::testing::Test {
protected:
    Surface& surface() { return form.picDraw->surface(); }
    double left(QWidget* w) { return twipsRect(w).left(); }
    Form1 form;
};

struct Figures {
    double W, H;
    double surfaceWidth, surfaceHeight;
    double slider2Left, slider1Top;
    double oris, label10, sizer, label9, text1, label3;
};
} // namespace

TEST_F(Layout, PlacesTheSurfaceSlidersAndTopBarFromTheOuterSize)
{
    const Figures cases[] = {
        {20000, 11000, 18125, 9400, 19565, 10000, 18830, 17715, 16480, 15365, 14130, 12295},
        {30000, 8000, 28125, 6400, 29565, 7000, 28830, 27715, 26480, 25365, 24130, 22295},
        {1875, 1600, 0, 0, 1440, 600, 705, -410, -1645, -2760, -3995, -5830},
    };
    for (const Figures& c : cases) {
        SCOPED_TRACE(testing::Message() << "W " << c.W << " H " << c.H);
        form.layoutRule(c.W, c.H);
        EXPECT_EQ(surface().width(), c.surfaceWidth);
        EXPECT_EQ(surface().height(), c.surfaceHeight);
        EXPECT_EQ(left(form.Slider2), c.slider2Left);
        EXPECT_EQ(twipsRect(form.Slider1).top(), c.slider1Top);
        EXPECT_EQ(twipsRect(form.Slider1).width(), c.surfaceWidth);
        EXPECT_EQ(twipsRect(form.Slider2).height(), c.surfaceHeight);
        EXPECT_EQ(form.Slider1->maximum(), c.surfaceWidth);
        EXPECT_EQ(form.Slider1->value(), c.surfaceWidth);
        EXPECT_EQ(form.Slider2->maximum(), c.surfaceHeight);
        EXPECT_EQ(form.Slider2->value(), c.surfaceHeight);
        EXPECT_EQ(left(form.oris), c.oris);
        EXPECT_EQ(left(form.Label10), c.label10);
        EXPECT_EQ(left(form.sizer), c.sizer);
        EXPECT_EQ(left(form.Label9), c.label9);
        EXPECT_EQ(left(form.Text1), c.text1);
        EXPECT_EQ(left(form.Label3), c.label3);
        // The widgets stand where the twips say.
        EXPECT_EQ(form.picDraw->size(), QSize(twipsToPixel(c.surfaceWidth), twipsToPixel(c.surfaceHeight)));
        EXPECT_EQ(form.Slider2->x(), twipsToPixel(c.slider2Left));
        EXPECT_EQ(form.oris->x(), twipsToPixel(c.oris));
    }
    // Left and top of the surface never move.
    EXPECT_EQ(twipsRect(form.picDraw).topLeft(), QPointF(1440, 600));
}

TEST_F(Layout, ARefusedStepIsSkippedAndTheRuleGoesOn)
{
    form.layoutRule(20000, 11000);

    // Too narrow: the negative width is refused, the height steps still run.
    form.layoutRule(1874, 9000);
    EXPECT_EQ(surface().width(), 18125);
    EXPECT_EQ(left(form.Slider2), 19565);
    EXPECT_EQ(form.Slider1->maximum(), 18125);
    EXPECT_EQ(surface().height(), 7400);
    EXPECT_EQ(twipsRect(form.Slider1).top(), 8000);
    EXPECT_EQ(form.Slider2->maximum(), 7400);
    EXPECT_EQ(left(form.oris), 18830);

    // Too low: the width steps run, the height stays.
    form.layoutRule(25000, 1599);
    EXPECT_EQ(surface().width(), 23125);
    EXPECT_EQ(surface().height(), 7400);
    EXPECT_EQ(twipsRect(form.Slider1).top(), 8000);
    EXPECT_EQ(left(form.oris), 23830);

    // Past 16 bits of twips (a screen over 2184 pixels wide) the slider's
    // range follows the surface too, so the slider can still give it back.
    form.layoutRule(40000, 11000);
    EXPECT_EQ(surface().width(), 38125);
    EXPECT_EQ(twipsRect(form.Slider1).width(), 38125);
    EXPECT_EQ(form.Slider1->maximum(), 38125);
    EXPECT_EQ(form.Slider1->value(), 38125);
    form.Slider1->setValue(5000);
    EXPECT_EQ(surface().width(), 5000);
    form.Slider1->setValue(38125);
    EXPECT_EQ(surface().width(), 38125);
    EXPECT_EQ(left(form.oris), 38830);
    EXPECT_EQ(surface().height(), 9400);
}

TEST_F(Layout, FollowsARealResizeOfTheWindow)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const QSize size : {QSize(1000, 600), QSize(1300, 700)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        const QRect frame = form.frameGeometry();
        EXPECT_EQ(surface().width(), frame.width() * 15.0 - 1875);
        EXPECT_EQ(surface().height(), frame.height() * 15.0 - 1600);
        EXPECT_EQ(form.picDraw->geometry().topLeft(), QPoint(96, 40));
        EXPECT_EQ(form.picDraw->size(), surface().pixelSize());
        EXPECT_EQ(form.Slider2->x(), twipsToPixel(1440 + surface().width()));
    }
}

TEST_F(Layout, StretchLabelsNarrowAndWidenWithinTheirLimits)
{
    const struct {
        double width;
        bool widen;
        double after;
    } cases[] = {
        {250, false, 250},     {251, false, 1},       {1000.5, false, 750},  {18735, true, 18735},
        {18734, true, 18984},  {18984, true, 18984},  {1000.5, true, 1250},  {0, true, 250},
    };
    form.layoutRule(20000, 11000);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.widen ? " >>>" : " <<<"));
        surface().setWidth(c.width);
        QTest::mouseClick(c.widen ? form.Label6 : form.Label5, Qt::LeftButton);
        EXPECT_EQ(surface().width(), c.after);
        EXPECT_EQ(surface().height(), 9400);
        // The sliders keep what the last layout set.
        EXPECT_EQ(form.Slider1->maximum(), 18125);
        EXPECT_EQ(form.Slider1->value(), 18125);
    }
}

namespace {
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButtons held)
{
    const QPointF pos(5, 5);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(Layout, ADoubleClickOnAStretchLabelStretchesOnce)
{
    // As the platform delivers it: a click, then the double click.
    form.layoutRule(20000, 11000);
    for (ClickLabel* label : {form.Label5, form.Label6}) {
        sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton);
        sendMouse(label, QEvent::MouseButtonRelease, Qt::NoButton);
        sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton);
        sendMouse(label, QEvent::MouseButtonDblClick, Qt::LeftButton);
        sendMouse(label, QEvent::MouseButtonRelease, Qt::NoButton);
        EXPECT_EQ(surface().width(), label == form.Label5 ? 18125 - 250 : 18125);
    }
}

TEST_F(Layout, SlidersSizeTheSurfaceUntilTheNextLayout)
{
    form.layoutRule(20000, 11000);
    form.Slider1->setValue(5000);
    form.Slider2->setValue(3000);
    EXPECT_EQ(surface().width(), 5000);
    EXPECT_EQ(surface().height(), 3000);
    EXPECT_EQ(form.picDraw->size(), QSize(333, 200));
    form.Slider1->setValue(0);
    EXPECT_EQ(surface().width(), 0);
    EXPECT_EQ(form.picDraw->width(), 0);

    // A stretch is discarded by the next slider move.
    form.Slider1->setValue(10000);
    QTest::mouseClick(form.Label6, Qt::LeftButton);
    EXPECT_EQ(surface().width(), 10250);
    EXPECT_EQ(form.Slider1->value(), 10000);
    form.Slider1->setValue(9999);
    EXPECT_EQ(surface().width(), 9999);

    // The next layout fills the window again.
    form.layoutRule(20000, 11000);
    EXPECT_EQ(surface().width(), 18125);
    EXPECT_EQ(surface().height(), 9400);
}

TEST_F(Layout, TheHeightSliderGrowsDownwards)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int height = form.Slider2->maximum();
    const int width = form.Slider1->maximum();
    ASSERT_EQ(form.Slider2->value(), height);
    form.Slider2->setFocus();
    QTest::keyClick(form.Slider2, Qt::Key_Down); // already at the bottom
    EXPECT_EQ(form.Slider2->value(), height);
    QTest::keyClick(form.Slider2, Qt::Key_Up);
    EXPECT_EQ(form.Slider2->value(), height - 1);
    QTest::keyClick(form.Slider2, Qt::Key_PageUp);
    EXPECT_EQ(form.Slider2->value(), height - 6);
    EXPECT_EQ(surface().height(), height - 6);
    QTest::keyClick(form.Slider1, Qt::Key_Left);
    EXPECT_EQ(surface().width(), width - 1);
}

TEST_F(Layout, ADrawnPictureGrowsWithTheWindowAndNeverShrinksWithIt)
{
    const struct {
        double W, H;
        double width, height; // the picture's, twips
        bool horizontalBar, verticalBar;
    } steps[] = {
        {20000, 11000, 18125, 9400, false, false}, // drawn on at this size
        {15000, 9000, 18125, 9400, true, true},    // smaller: scrolled, not cut
        {15000, 12000, 18125, 10400, true, true},  // taller: grows that way only; the bar takes height
        {30000, 12000, 28125, 10400, false, false},
        {1000, 1000, 28125, 10400, false, false},  // refused: the room keeps its last size
    };
    bool drawn = false;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "W " << s.W << " H " << s.H);
        form.layoutRule(s.W, s.H);
        if (!std::exchange(drawn, true)) {
            surface().line(15, 15, 150, 150, Colour::rgb(255, 0, 0));
            surface().flush();
        }
        EXPECT_EQ(surface().width(), s.width);
        EXPECT_EQ(surface().height(), s.height);
        EXPECT_EQ(form.picDraw->view().horizontalBar(), s.horizontalBar);
        EXPECT_EQ(form.picDraw->view().verticalBar(), s.verticalBar);
        // The sliders keep their places along the room and say the picture's size.
        EXPECT_EQ(form.Slider1->value(), s.width);
        EXPECT_EQ(form.Slider2->value(), s.height);
        EXPECT_GE(form.Slider1->maximum(), s.width);
        EXPECT_GE(form.Slider2->maximum(), s.height);
        EXPECT_EQ(form.picDraw->geometry().topLeft(), QPoint(96, 40));
        const QRect room(96, 40, std::max(0, twipsToPixel(s.W - 1875)), std::max(0, twipsToPixel(s.H - 1600)));
        if (room.width() > 0 && room.height() > 0) {
            EXPECT_TRUE(room.contains(form.picDraw->geometry())) << s.W;
            EXPECT_EQ(form.Slider2->x(), room.right() + 1);
            EXPECT_EQ(form.Slider1->y(), room.bottom() + 1);
        }
    }
    EXPECT_EQ(surface().image().pixel(5, 5), qRgb(255, 0, 0));

    // What the rule added and nobody drew on is given back as the room
    // shrinks (a frame that came and went), never below what was drawn on.
    form.layoutRule(25000, 11000);
    EXPECT_EQ(surface().width(), 23125);
    EXPECT_EQ(surface().height(), 9400);
    surface().line(15, 15, 150, 150, Colour::rgb(255, 0, 0));
    surface().flush();
    form.layoutRule(20000, 10000);
    EXPECT_EQ(surface().width(), 23125);
    EXPECT_EQ(surface().height(), 9400);

    // The width slider crops as ever, and the next layout grows it back to the room.
    form.Slider1->setValue(5000);
    EXPECT_EQ(surface().width(), 5000);
    form.layoutRule(30000, 12000);
    EXPECT_EQ(surface().width(), 28125);
    EXPECT_EQ(surface().image().pixel(5, 5), qRgb(255, 0, 0));
}

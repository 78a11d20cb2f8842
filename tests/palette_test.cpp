#include "extras/clicklabel.h"
#include "app/form1.h"
#include "editor/picdraw.h"
#include "history/undoring.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace pictra;

namespace {
class Palette : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
    void clickSwatch(int index) { click(form.lblColor(index)); }
    Surface& surface() { return form.picDraw->surface(); }
    EditorState& state() { return form.editor().state; }
    void paintACircle()
    {
        const int tool = state().tool;
        state().tool = 4;
        QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
        state().tool = tool;
    }
    int count(QRgb colour)
    {
        const QImage img = surface().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }
    Form1 form;
};
} // namespace

TEST_F(Palette, HasThirtySixSwatchesInTwoColumnsOfEighteen)
{
    int swatches = 0;
    QSet<QPoint> places;
    QSet<quint32> colours;
    for (int i = -1; i <= 39; ++i) {
        ClickLabel* s = form.lblColor(i);
        if (i == 20 || i == 22 || i == 31 || i < 0 || i > 38) {
            EXPECT_EQ(s, nullptr) << i;
            continue;
        }
        ASSERT_NE(s, nullptr) << i;
        ++swatches;
        EXPECT_EQ(s->size(), QSize(25, 25));
        EXPECT_TRUE(s->x() == 16 || s->x() == 48) << i;
        EXPECT_EQ((s->y() - 48) % 32, 0) << i;
        EXPECT_EQ(s->isBordered(), i == 36) << i;
        EXPECT_TRUE(s->isVisible());
        places.insert(s->pos());
        colours.insert(s->backColor().value());
    }
    EXPECT_EQ(swatches, 36);
    EXPECT_EQ(places.size(), 36);
    EXPECT_EQ(colours.size(), 36u);

    const struct {
        int index;
        Colour colour;
        QPoint pos;
    } samples[] = {
        {3, Colour::rgb(64, 0, 0), {16, 48}},       {0, Colour::rgb(255, 0, 0), {48, 80}},
        {24, Colour::rgb(0, 0, 255), {16, 400}},    {8, Colour::rgb(255, 255, 0), {16, 176}},
        {36, Colour::rgb(0, 0, 0), {16, 592}},      {37, Colour::rgb(64, 64, 64), {48, 592}},
        {18, Colour::rgb(0, 128, 128), {16, 304}},  {16, Colour::rgb(0, 64, 64), {48, 304}},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(form.lblColor(s.index)->backColor(), s.colour) << s.index;
        EXPECT_EQ(form.lblColor(s.index)->pos(), s.pos) << s.index;
    }
}

TEST_F(Palette, ASwatchSetsTheDrawingColourAndThePen)
{
    paintACircle();
    const QImage drawn = surface().image();
    clickSwatch(24);
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 255));
    EXPECT_EQ(surface().foreColor(), Colour::rgb(0, 0, 255));
    EXPECT_EQ(form.selet->backColor(), Colour::rgb(0, 0, 255));
    EXPECT_EQ(surface().backColor(), Colour::rgb(255, 255, 255));
    EXPECT_EQ(state().back, SystemColour::HighlightText);
    EXPECT_EQ(surface().image(), drawn);
}

TEST_F(Palette, BackThenASwatchSetsTheBackgroundOnce)
{
    paintACircle();
    const QImage drawn = surface().image();
    const int order = files().order();

    click(form.back);
    EXPECT_TRUE(form.backgroundPickMode());
    click(form.back); // stays on
    EXPECT_TRUE(form.backgroundPickMode());
    form.resize(form.size() + QSize(10, 10)); // not reset by a resize
    EXPECT_TRUE(form.backgroundPickMode());

    clickSwatch(8);
    const Colour yellow = Colour::rgb(255, 255, 0);
    EXPECT_EQ(state().back, yellow);
    EXPECT_EQ(form.back->backColor(), yellow);
    EXPECT_EQ(surface().backColor(), yellow);
    EXPECT_EQ(count(qRgb(255, 255, 0)), surface().pixelSize().width() * surface().pixelSize().height());
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 0));
    EXPECT_FALSE(form.backgroundPickMode());
    // The cleared drawing was kept for undo.
    EXPECT_EQ(files().order(), (order + 1) % UndoRing::Size);
    form.und_Click();
    EXPECT_EQ(surface().image().copy(0, 0, 300, 300), drawn.copy(0, 0, 300, 300));

    clickSwatch(8);
    EXPECT_EQ(state().selet, yellow);
    EXPECT_EQ(surface().foreColor(), yellow);
    EXPECT_EQ(state().back, yellow);
}

TEST_F(Palette, TheExtraSwatchesLeaveThePickModeArmed)
{
    const Colour custom = Colour::rgb(10, 200, 30);
    form.pallet->setBackColor(custom);
    form.pallet->show();
    form.Label1->setBackColor(Colour::rgb(5, 100, 15));
    form.Label1->show();

    click(form.back);
    click(form.pallet);
    EXPECT_EQ(state().selet, custom);
    EXPECT_EQ(surface().foreColor(), custom);
    click(form.Label1);
    EXPECT_EQ(state().selet, Colour::rgb(5, 100, 15));
    click(form.redo);
    click(form.Image2);
    EXPECT_TRUE(form.backgroundPickMode());

    clickSwatch(0);
    EXPECT_EQ(state().back, Colour::rgb(255, 0, 0));
    EXPECT_EQ(surface().backColor(), Colour::rgb(255, 0, 0));
    EXPECT_EQ(state().selet, SystemColour::ButtonFace);
}

TEST_F(Palette, RedoAdoptsThePickedColour)
{
    // Before any pick: the button face colour, kept as a system colour.
    click(form.redo);
    EXPECT_EQ(state().selet, SystemColour::ButtonFace);
    EXPECT_TRUE(surface().foreColor().isSystem());
    EXPECT_EQ(form.selet->backColor(), SystemColour::ButtonFace);

    // Paint red, pick it with the colour picker, then adopt it.
    clickSwatch(0);
    paintACircle();
    const QImage img = surface().image();
    QPoint red(-1, -1);
    for (int y = 0; y < img.height() && red.x() < 0; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                red = QPoint(x, y);
                break;
            }
    ASSERT_GE(red.x(), 0);
    clickSwatch(24);
    state().tool = 8;
    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, red);
    EXPECT_EQ(state().redo, Colour::rgb(255, 0, 0));
    EXPECT_EQ(form.redo->backColor(), Colour::rgb(255, 0, 0));
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 255));

    click(form.redo);
    EXPECT_EQ(state().selet, Colour::rgb(255, 0, 0));
    EXPECT_EQ(surface().foreColor(), Colour::rgb(255, 0, 0));
}

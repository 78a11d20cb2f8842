#include "editor_fixture.h"

#include "editor/fonts.h"
#include "editor/twips.h"

#include <QFontMetrics>
#include <QPainter>

using namespace pictra;

class Stamp : public EditorFixture {
protected:
    void SetUp() override { state().tool = 6; }
};

TEST_F(Stamp, WithoutSettingsStampsTheDesignTextAtThePressPoint)
{
    state().selet = Colour::rgb(0, 0, 255);
    click(LeftButton, 40, 60);
    const QImage expected = renderedText(surface.pixelSize(), QStringLiteral("Your Signature Here"),
                                      designFont(QStringLiteral("News Gothic MT"), 8.25), qRgb(0, 0, 255), {40, 60});
    EXPECT_EQ(surface.image(), expected);
    EXPECT_EQ(surface.currentX(), 0);
}

TEST_F(Stamp, UsesTheFontAndTextOfTheSettings)
{
    QFont f = designFont(QStringLiteral("DejaVu Sans"), 14, true, true);
    editor.signatureSource = [&] { return Signature{QStringLiteral("Ab"), f}; };
    click(LeftButton, 10, 10);
    EXPECT_EQ(surface.image(), renderedText(surface.pixelSize(), QStringLiteral("Ab"), f, qRgb(0, 0, 0), {10, 10}));
}

TEST_F(Stamp, CaretFollowsTheHoverAndTheStampHidesIt)
{
    move(0, 30, 40);
    EXPECT_TRUE(state().caret.visible);
    EXPECT_EQ(state().caret.left, 30 * 15);
    EXPECT_EQ(state().caret.top, 40 * 15);
    EXPECT_EQ(paintedCount(), 0); // the caret is never part of the picture
    down(LeftButton, 30, 40);
    EXPECT_FALSE(state().caret.visible);
    // Another tool's unmatched move hides it; the water colour's does not.
    move(0, 35, 40);
    EXPECT_TRUE(state().caret.visible);
    state().tool = 9;
    move(0, 50, 50);
    EXPECT_TRUE(state().caret.visible);
    state().tool = 2;
    move(0, 50, 50);
    EXPECT_FALSE(state().caret.visible);
}

TEST_F(Stamp, OnlyThePressStampsAndEarlierStampsKeepTheirColour)
{
    click(LeftButton, 10, 10);
    const int once = paintedCount();
    drag(LeftButton, {10, 10}, {200, 10});
    EXPECT_EQ(paintedCount(), once); // the same place again, nothing more
    state().selet = Colour::rgb(255, 0, 0);
    click(LeftButton, 10, 100);
    EXPECT_EQ(countColour(qRgb(0, 0, 0)), once);
    EXPECT_EQ(countColour(qRgb(255, 0, 0)), once);
}

TEST_F(Stamp, FurtherLinesStartAtTheLeftEdge)
{
    const QFont f = designFont(QStringLiteral("DejaVu Sans"), 10);
    editor.signatureSource = [&] { return Signature{QStringLiteral("A\r\nB"), f}; };
    click(LeftButton, 100, 10);
    QImage shown = surface.image();
    const int line = QFontMetrics(f, &shown).height();
    QImage expected = renderedText(surface.pixelSize(), QStringLiteral("A"), f, qRgb(0, 0, 0), {100, 10});
    const QImage second = renderedText(surface.pixelSize(), QStringLiteral("B"), f, qRgb(0, 0, 0), {0, 10 + line});
    QPainter(&expected).drawImage(QRect(0, 10 + line, 400, line), second, QRect(0, 10 + line, 400, line));
    EXPECT_EQ(surface.image(), expected);
}

// The stamp reports the pixels it writes so that the screen repaints them and
// the undo copies of their tiles are taken afresh. Ink beyond the line box
// (stacked accents, descenders, italic overhang) must be reported too, at
// any position against the tile grid.
TEST_F(Stamp, ReportsEveryPixelItWrites)
{
    const struct {
        const char* text;
        QFont font;
    } cases[] = {
        {"Your Signature Here", designFont(QStringLiteral("News Gothic MT"), 8.25)},
        {"gjpqy Qç", designFont(QStringLiteral("DejaVu Serif"), 11)},
        {"ỄẪỖ Ǻ", designFont(QStringLiteral("DejaVu Sans"), 12)},
        {"ỄẪỖ Ǻ gjy", designFont(QStringLiteral("Liberation Serif"), 14, true, false)},
        {"fff ʃ}", designFont(QStringLiteral("DejaVu Serif"), 13, false, true)},
        {"Wjf ỖǺ", designFont(QStringLiteral("DejaVu Sans"), 40, true, true)},
    };
    QRegion reported;
    surface.onChanged = [&](const QRegion& r) { reported += r; };
    for (const auto& c : cases) {
        editor.signatureSource = [&] { return Signature{QString::fromUtf8(c.text), c.font}; };
        // Every offset against the 64-pixel tiles, one at a time.
        for (int step = 0; step < 64; ++step) {
            const int x = 130 + step % 8;
            const int y = 70 + step;
            surface.setPicture(QImage());
            state().tool = 6;
            reported = QRegion();
            click(LeftButton, x, y);
            const QImage stamped = surface.image();
            ASSERT_GT(paintedPixels(stamped), 0) << c.text;
            for (int py = 0; py < stamped.height(); ++py) {
                for (int px = 0; px < stamped.width(); ++px) {
                    if (stamped.pixel(px, py) != qRgb(255, 255, 255)) {
                        ASSERT_TRUE(reported.contains(QPoint(px, py)))
                            << c.text << " at " << x << "," << y << ": pixel " << px << "," << py << " not reported";
                    }
                }
            }
            ASSERT_EQ(surface.snapshot().toImage(), stamped) << c.text << " at " << x << "," << y;

            // A stroke far from the text, then undo: the stamp comes back whole.
            state().tool = 1;
            drag(LeftButton, {5, 5}, {5, 20});
            editor.undo();
            ASSERT_EQ(surface.image(), stamped) << c.text << " at " << x << "," << y;
        }
    }
}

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

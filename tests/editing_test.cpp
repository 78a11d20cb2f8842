// The selection tool, the fill tool and the Edit and Picture commands on a
// small picture of distinct pixels, compared pixel for pixel with what each
// step means, and the undo of each.
#include "editor/editor.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/editing.h"
#include "tools/pointer.h"
#include "tools/tool.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace pictra;

namespace {

constexpr double Tw = 15.0;
constexpr QRgb White = 0xffffffff;

// Every pixel its own colour, so that any pixel out of place shows.
QImage distinct(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(10 + x * 20, 10 + y * 20, 77));
    return img;
}

// The picture after the pixels of `from` moved to `to`: white where they
// were, themselves where they went (clipped to the picture).
QImage moved(const QImage& picture, const QRect& from, QPoint to)
{
    QImage out = picture.copy();
    const QImage block = picture.copy(from);
    QPainter p(&out);
    p.fillRect(from, QColor(White));
    p.drawImage(to, block);
    return out;
}

QImage filled(const QImage& picture, const QRect& r, QRgb colour)
{
    QImage out = picture.copy();
    QPainter(&out).fillRect(r, QColor(colour));
    return out;
}

::testing::AssertionResult samePicture(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << actual.pixel(x, y) << ", expected " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

class Editing : public ::testing::Test {
public:
    Surface surface{12 * Tw, 9 * Tw};
    UndoRing ring;
    Editor editor{surface, ring};
    PointerInput input{editor};
    QImage start = distinct(QSize(12, 9));

    Editing()
    {
        editor.bringPicture(start);
        editor.state.tool = SelectTool;
    }

    // Pixel positions, sent at the pixel's centre.
    void down(double x, double y, int shift = 0) { input.picDraw_MouseDown(LeftButton, shift, float((x + .5) * Tw), float((y + .5) * Tw)); }
    void move(double x, double y) { input.picDraw_MouseMove(LeftButton, 0, float((x + .5) * Tw), float((y + .5) * Tw)); }
    void up(double x, double y) { input.picDraw_MouseUp(LeftButton, 0, float((x + .5) * Tw), float((y + .5) * Tw)); }
    void drag(QPoint from, QPoint to)
    {
        down(from.x(), from.y());
        move((from.x() + to.x()) / 2.0, (from.y() + to.y()) / 2.0);
        move(to.x(), to.y());
        up(to.x(), to.y());
    }
    // Marks pixels a..b (both included) with a drag.
    void mark(QPoint a, QPoint b) { drag(a, b); }
    QImage picture() { return surface.image(); }
};

} // namespace

TEST_F(Editing, EachEditIsExactAndOneUndoStepAway)
{
    const QRect block(QPoint(2, 1), QPoint(4, 3)); // 3 x 3
    struct Case {
        const char* name;
        std::function<void(Editing&)> act;
        std::function<QImage(const QImage&)> expected;
    };
    const std::vector<Case> cases{
        {"drag inside moves the pixels",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             t.drag(QPoint(3, 2), QPoint(7, 5));
         },
         [&](const QImage& p) { return moved(p, block, QPoint(6, 4)); }},
        {"a second drag uncovers what the first covered",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             t.drag(QPoint(3, 2), QPoint(7, 5));
             t.drag(QPoint(7, 5), QPoint(9, 2));
         },
         [&](const QImage& p) { return moved(p, block, QPoint(8, 1)); }},
        {"arrow keys move by a pixel",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             nudgeSelection(t.editor, 1, 0);
             nudgeSelection(t.editor, 1, 0);
             nudgeSelection(t.editor, 0, -1);
         },
         [&](const QImage& p) { return moved(p, block, QPoint(4, 0)); }},
        {"moved past the edge, the part outside is cut off when put down",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             nudgeSelection(t.editor, 8, 0);
             putDown(t.editor);
             nudgeSelection(t.editor, -8, 0);
         },
         [&](const QImage& p) {
             QImage once = moved(p, block, QPoint(10, 1));
             return moved(once, QRect(QPoint(10, 1), QPoint(11, 3)), QPoint(2, 1));
         }},
        {"delete takes the background",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             EXPECT_TRUE(deleteSelection(t.editor));
         },
         [&](const QImage& p) { return filled(p, block, White); }},
        {"delete of floating pixels shows what they covered",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             t.drag(QPoint(3, 2), QPoint(7, 5));
             EXPECT_TRUE(deleteSelection(t.editor));
         },
         [&](const QImage& p) { return filled(p, block, White); }},
        {"cut leaves the background and gives the pixels",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             const QImage cut = cutSelection(t.editor);
             EXPECT_TRUE(samePicture(cut, t.start.copy(block)));
         },
         [&](const QImage& p) { return filled(p, block, White); }},
        {"paste floats at the top left shown and moves without harm",
         [&](Editing& t) {
             t.editor.shownTopLeft = [] { return QPoint(5, 4); };
             pasteAsSelection(t.editor, filled(QImage(2, 2, QImage::Format_RGB32), QRect(0, 0, 2, 2), 0xff102030));
             EXPECT_EQ(t.editor.state.tool, SelectTool);
             EXPECT_EQ(t.editor.selection.rect(), QRect(5, 4, 2, 2));
             t.drag(QPoint(5, 4), QPoint(1, 1));
             deselect(t.editor);
         },
         [&](const QImage& p) { return filled(p, QRect(1, 1, 2, 2), 0xff102030); }},
        {"crop keeps the selection's pixels only",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             cropToSelection(t.editor);
             EXPECT_FALSE(t.editor.selection.active());
         },
         [&](const QImage& p) { return p.copy(block); }},
        {"crop of moved pixels keeps them as they lie",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             nudgeSelection(t.editor, 5, 5);
             cropToSelection(t.editor);
         },
         [&](const QImage& p) { return moved(p, block, QPoint(7, 6)).copy(QRect(7, 6, 3, 3)); }},
        {"another tool puts floating pixels down",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             nudgeSelection(t.editor, 0, 4);
             t.editor.chooseTool(1);
             EXPECT_FALSE(t.editor.selection.active());
         },
         [&](const QImage& p) { return moved(p, block, QPoint(2, 5)); }},
        {"a click outside puts them down and selects nothing",
         [&](Editing& t) {
             t.mark(block.topLeft(), block.bottomRight());
             nudgeSelection(t.editor, 4, 0);
             t.down(0, 8);
             t.up(0, 8);
             EXPECT_FALSE(t.editor.selection.active());
         },
         [&](const QImage& p) { return moved(p, block, QPoint(6, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing& t = *this;
        editor.selection.forget();
        editor.bringPicture(start);
        editor.state.tool = SelectTool;
        c.act(t);
        EXPECT_TRUE(samePicture(picture(), c.expected(start)));
        // Every step of a case sits on the undo ring: undoing them all
        // brings the picture back whole, whatever the step's size.
        for (int i = 0; i < 12 && !samePicture(picture(), start); ++i)
            editor.undo();
        EXPECT_TRUE(samePicture(picture(), start));
    }
}

TEST_F(Editing, OneUndoTakesBackTheWholeMoveOfADragAndItsKeys)
{
    mark(QPoint(2, 1), QPoint(4, 3));
    drag(QPoint(3, 2), QPoint(6, 2));
    nudgeSelection(editor, 0, 1);
    nudgeSelection(editor, 0, 1);
    editor.undo();
    EXPECT_TRUE(samePicture(picture(), start)) << "the drag's press took the step the keys joined";
    editor.redo();
    EXPECT_TRUE(samePicture(picture(), moved(start, QRect(2, 1, 3, 3), QPoint(5, 3))));
}

TEST_F(Editing, HandlesResizeFromTheOppositeSide)
{
    mark(QPoint(2, 2), QPoint(5, 4)); // outline from 2 to 6 across, 2 to 5 down
    const double reach = 0.3;
    struct Case {
        QPointF at; // picture position of the press
        int sides;
        QPoint to;   // pixel the drag ends on
        QRect after;
    };
    const Case cases[]{
        {{6.0, 5.0}, Selection::Right | Selection::Bottom, {8, 7}, QRect(QPoint(2, 2), QPoint(8, 7))},
        {{2.0, 2.0}, Selection::Left | Selection::Top, {0, 1}, QRect(QPoint(0, 1), QPoint(5, 4))},
        {{4.0, 2.0}, Selection::Top, {9, 0}, QRect(QPoint(2, 0), QPoint(5, 4))},
        {{6.0, 3.5}, Selection::Right, {0, 0}, QRect(QPoint(0, 2), QPoint(2, 4))}, // turned over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        editor.selection.mark(surface, QRect(QPoint(2, 2), QPoint(5, 4)));
        EXPECT_EQ(editor.selection.handleAt(c.at, reach), c.sides);
        editor.state.handleReach = reach * Tw;
        input.picDraw_MouseDown(LeftButton, 0, float(c.at.x() * Tw), float(c.at.y() * Tw));
        move(c.to.x(), c.to.y());
        up(c.to.x(), c.to.y());
        EXPECT_EQ(editor.selection.rect(), c.after);
        EXPECT_TRUE(samePicture(picture(), start)) << "resizing moves no pixel";
    }
    EXPECT_EQ(editor.selection.handleAt(QPointF(4.0, 3.5), reach), 0) << "the middle is no handle";
}

TEST_F(Editing, FillToolFillsTheRegionOrEveryMatchingPixel)
{
    // Two white areas parted by a black line; the fill stays on its side
    // unless Shift asks for every white pixel.
    QImage parted(12, 9, QImage::Format_RGB32);
    parted.fill(White);
    QPainter(&parted).fillRect(QRect(6, 0, 1, 9), Qt::black);
    const QRgb red = 0xffff0000;
    struct Case {
        int shift;
        QString tolerance;
        QImage expected;
    };
    QImage leftOnly = filled(parted, QRect(0, 0, 6, 9), red);
    QImage both = filled(leftOnly, QRect(7, 0, 5, 9), red);
    const Case cases[]{
        {0, QStringLiteral("0"), leftOnly},
        {ShiftKey, QStringLiteral("0"), both},
        {0, QStringLiteral("100"), filled(parted, parted.rect(), red)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance.toStdString() + (c.shift ? " shift" : ""));
        editor.bringPicture(parted);
        editor.state.tool = FillTool;
        editor.state.selet = Colour::rgb(255, 0, 0);
        editor.state.tolerance = c.tolerance;
        down(2, 4, c.shift);
        up(2, 4);
        EXPECT_TRUE(samePicture(picture(), c.expected));
        editor.undo();
        EXPECT_TRUE(samePicture(picture(), parted));
    }
    // A tolerance that is no percentage fails the press as any bad setting does.
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("101"), QStringLiteral("-1")}) {
        editor.state.tolerance = bad;
        editor.state.sizer = QStringLiteral("100");
        down(2, 4);
        up(2, 4);
        EXPECT_EQ(editor.state.sizer, PressFailure) << bad.toStdString();
        EXPECT_TRUE(samePicture(picture(), parted));
    }
}

TEST_F(Editing, TransformsActOnTheSelectionOrTheWholePicture)
{
    const auto mirror = [](const QImage& i) { return i.mirrored(true, false); };
    transformPicture(editor, mirror);
    EXPECT_TRUE(samePicture(picture(), start.mirrored(true, false)));
    editor.undo();
    EXPECT_TRUE(samePicture(picture(), start));

    const QRect block(QPoint(1, 1), QPoint(4, 2)); // 4 x 2, turned to 2 x 4
    mark(block.topLeft(), block.bottomRight());
    transformPicture(editor, [](const QImage& i) { return i.transformed(QTransform().rotate(90)); });
    EXPECT_EQ(editor.selection.rect(), QRect(1, 1, 2, 4));
    QImage expected = filled(start, block, White);
    QPainter(&expected).drawImage(QPoint(1, 1), start.copy(block).transformed(QTransform().rotate(90)));
    EXPECT_TRUE(samePicture(picture(), expected));
    editor.undo();
    EXPECT_TRUE(samePicture(picture(), start));
    EXPECT_FALSE(editor.selection.active());
}

TEST_F(Editing, APasteLargerThanThePictureEnlargesItOnlyWhenTheUserAgrees)
{
    const QImage big = filled(QImage(20, 4, QImage::Format_RGB32), QRect(0, 0, 20, 4), 0xff00ff00);
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        editor.bringPicture(start);
        editor.shownTopLeft = [] { return QPoint(3, 3); };
        QSize asked;
        editor.enlargeAsked = [&](QSize s) {
            asked = s;
            return agree;
        };
        pasteAsSelection(editor, big);
        EXPECT_EQ(asked, big.size());
        deselect(editor);
        QImage expected = agree ? QImage(20, 9, QImage::Format_RGB32) : start.copy();
        if (agree) {
            expected.fill(White);
            QPainter(&expected).drawImage(0, 0, start);
        }
        QPainter(&expected).drawImage(agree ? QPoint(0, 0) : QPoint(3, 3), big);
        EXPECT_TRUE(samePicture(picture(), expected));
        editor.undo();
        EXPECT_TRUE(samePicture(picture(), start));
    }
}

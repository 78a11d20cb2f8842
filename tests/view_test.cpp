#include "editor/picdraw.h"
#include "editor/view.h"
#include "tools/pointer.h"
#include "editor/editor.h"
#include "history/undoring.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>

using namespace pictra;

namespace {

// Zooms of the menu's steps and some a fit gives.
const double Zooms[] = {1.0 / 16, 0.1, 1.0 / 3, 0.4137, 2.0 / 3, 1, 1.5, 2, 3, 7.25, 32};

View viewOf(QSize picture, QSize room, double zoom, QPoint scroll)
{
    View v;
    v.setBarThickness(10);
    v.setRoom(room);
    v.setPicture(picture);
    v.setZoom(zoom, QPointF(0, 0));
    v.setScroll(scroll);
    return v;
}

// A picture whose every pixel differs: its colour encodes its place.
QImage coordinatePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8)));
    return image;
}

} // namespace

TEST(View, EveryViewportPixelShowsThePixelThePointerMapsTo)
{
    const QSize picture(97, 61);
    const QImage pixels = coordinatePicture(picture);
    for (const double zoom : Zooms) {
        for (const QPoint scroll : {QPoint(0, 0), QPoint(13, 7), QPoint(100000, 100000)}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll.x() << "," << scroll.y());
            const View v = viewOf(picture, QSize(120, 90), zoom, scroll);
            const QSize shown = v.viewport();
            ASSERT_FALSE(shown.isEmpty());
            QImage out(shown, QImage::Format_RGB32);
            v.render(out, QRect(QPoint(0, 0), shown), pixels);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    // Anywhere within the screen pixel: its corner, its middle, near its far edge.
                    for (const double within : {0.0, 0.5, 0.99}) {
                        const QPoint p = v.pixelAt(QPointF(x + within, y + within));
                        ASSERT_TRUE(QRect(QPoint(0, 0), picture).contains(p)) << x << "," << y;
                        ASSERT_EQ(out.pixel(x, y), pixels.pixel(p)) << x << "," << y;
                        // The continuous position lies in the same pixel, also
                        // once it is twips in a float, as the tools get it.
                        const QPointF at = v.toPicture(QPointF(x + within, y + within));
                        ASSERT_EQ(int(std::floor(float(at.x() * 15) / 15.0)), p.x());
                        ASSERT_EQ(int(std::floor(float(at.y() * 15) / 15.0)), p.y());
                    }
                }
        }
    }
}

TEST(View, APictureRectangleRepaintsExactlyThePixelsThatShowIt)
{
    const QSize picture(97, 61);
    for (const double zoom : Zooms) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        const View v = viewOf(picture, QSize(120, 90), zoom, QPoint(5, 3));
        const QSize shown = v.viewport();
        for (const QRect changed : {QRect(0, 0, 1, 1), QRect(10, 20, 3, 1), QRect(40, 30, 17, 11), QRect(96, 60, 1, 1)}) {
            const QRect r = v.toViewport(changed);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const bool shows = changed.contains(v.pixelAt(QPointF(x, y)));
                    // Every pixel that shows it is repainted; at most the
                    // rectangle's own pixels are.
                    if (shows) {
                        ASSERT_TRUE(r.contains(x, y)) << x << "," << y;
                    }
                    if (r.contains(x, y)) {
                        ASSERT_TRUE(changed.contains(v.pixelAt(QPointF(x, y)))) << x << "," << y;
                    }
                }
        }
    }
}

TEST(View, ScrollBarsAppearOnlyWhereTheContentExceedsTheRoom)
{
    const struct {
        QSize picture;
        double zoom;
        bool horizontal, vertical;
        QSize viewport;
    } cases[] = {
        {{100, 50}, 1, false, false, {100, 50}},   // smaller: shown as it is
        {{120, 90}, 1, false, false, {120, 90}},   // exactly the room
        {{121, 50}, 1, true, false, {120, 50}},    // wider
        {{121, 85}, 1, true, true, {110, 80}},     // wider, and the bar makes it too tall
        {{100, 91}, 1, false, true, {100, 90}},    // taller
        {{100, 50}, 2, true, true, {110, 80}},     // zoomed past both sides
        {{1000, 800}, 0.1, false, false, {100, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " at " << c.zoom);
        const View v = viewOf(c.picture, QSize(120, 90), c.zoom, QPoint());
        EXPECT_EQ(v.horizontalBar(), c.horizontal);
        EXPECT_EQ(v.verticalBar(), c.vertical);
        EXPECT_EQ(v.viewport(), c.viewport);
    }
}

TEST(View, ZoomingKeepsThePixelUnderTheAnchor)
{
    View v = viewOf(QSize(3000, 2000), QSize(800, 600), 1, QPoint(700, 500));
    const QPointF anchors[] = {{0, 0}, {123.4, 56.7}, {400, 300}, {779.9, 579.9}};
    for (const QPointF anchor : anchors)
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(testing::Message() << "at " << anchor.x() << "," << anchor.y() << " zoom " << v.zoom());
            const QPoint before = v.pixelAt(anchor);
            v.zoomIn(anchor);
            EXPECT_EQ(v.pixelAt(anchor), before);
        }
    // Out again: within the pixels one screen pixel covers there.
    for (int step = 0; step < 8; ++step) {
        const QPointF anchor(400, 300);
        const QPoint before = v.pixelAt(anchor);
        v.zoomOut(anchor);
        const double reach = 1 / std::min(1.0, v.zoom()) + 1;
        EXPECT_LE(std::abs(v.pixelAt(anchor).x() - before.x()), reach) << v.zoom();
        EXPECT_LE(std::abs(v.pixelAt(anchor).y() - before.y()), reach) << v.zoom();
    }
}

TEST(View, ZoomStopsAtItsLimitsAndFitShowsTheWholePicture)
{
    View v = viewOf(QSize(6000, 4000), QSize(1233, 625), 1, QPoint());
    for (int i = 0; i < 40; ++i)
        v.zoomOut(QPointF(0, 0));
    EXPECT_EQ(v.zoom(), View::MinZoom);
    for (int i = 0; i < 40; ++i)
        v.zoomIn(QPointF(0, 0));
    EXPECT_EQ(v.zoom(), View::MaxZoom);

    v.fit();
    EXPECT_FALSE(v.horizontalBar() || v.verticalBar());
    // The first and last screen pixels show one of the first and last
    // pixels they cover.
    EXPECT_LT(v.pixelAt(QPointF(0, 0)).x(), 1 / v.zoom());
    EXPECT_LT(v.pixelAt(QPointF(0, 0)).y(), 1 / v.zoom());
    const QSize shown = v.viewport();
    const QPoint last = v.pixelAt(QPointF(shown.width() - 0.5, shown.height() - 0.5));
    EXPECT_GT(last.x(), 5999 - 1 / v.zoom());
    EXPECT_GT(last.y(), 3999 - 1 / v.zoom());
    EXPECT_TRUE(shown.width() == 1233 || shown.height() == 625);
    // It stays fitted while the room changes.
    v.setRoom(QSize(600, 600));
    EXPECT_EQ(v.zoom(), 0.1);
    EXPECT_FALSE(v.horizontalBar() || v.verticalBar());

    // A picture that fits is shown at 100 %; a larger one fitted.
    v.setPicture(QSize(500, 300));
    v.showWhole();
    EXPECT_EQ(v.zoom(), 1);
    v.setPicture(QSize(1200, 300));
    v.showWhole();
    EXPECT_EQ(v.zoom(), 0.5);
}

namespace {

// A surface on its own, as large as the picture until it is given a room.
class ZoomedDrawing : public ::testing::Test {
protected:
    ZoomedDrawing()
    {
        draw.setPointerInput(&input);
        draw.surface().setSize(15 * 400, 15 * 300);
        draw.setRoom(QRect(0, 0, 200, 150));
        draw.show();
        editor.state.tool = 1; // the brush, at its design size a one-pixel line
        editor.state.sizer = QStringLiteral("10");
    }
    QImage picture() { return draw.surface().image(); }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&draw, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, draw.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&draw, &move);
        QTest::mouseRelease(&draw, Qt::LeftButton, {}, to);
    }
    void ctrlWheel(QPointF at, int notches)
    {
        QWheelEvent e(at, draw.mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&draw, &e);
    }

    PicDraw draw;
    UndoRing ring;
    Editor editor{draw.surface(), ring};
    PointerInput input{editor};
};

} // namespace

TEST_F(ZoomedDrawing, CtrlWheelZoomsAroundThePointer)
{
    const QPointF at(77, 41);
    const QPoint under = draw.view().pixelAt(at);
    ctrlWheel(at, 1);
    EXPECT_EQ(draw.view().zoom(), 1.5);
    EXPECT_EQ(draw.view().pixelAt(at), under);
    ctrlWheel(at, 2);
    EXPECT_EQ(draw.view().zoom(), 3);
    EXPECT_EQ(draw.view().pixelAt(at), under);
    ctrlWheel(at, -3);
    EXPECT_EQ(draw.view().zoom(), 1);
}

TEST_F(ZoomedDrawing, AStrokeLandsOnThePicturePixelsUnderThePointerAndUndoes)
{
    const QImage before = picture();
    draw.view().setZoom(4, QPointF(0, 0));
    draw.view().setScroll(QPoint(403, 201));
    ASSERT_EQ(draw.view().scroll(), QPoint(403, 201));
    // The wheel and the bars scroll the same view.
    ASSERT_TRUE(draw.horizontalBar()->isVisible());
    EXPECT_EQ(draw.horizontalBar()->value(), 403);

    const QPoint from(10, 20), to(50, 20);
    const QPoint a = draw.view().pixelAt(from), b = draw.view().pixelAt(to);
    EXPECT_EQ(a, QPoint((403 + 10) / 4, (201 + 20) / 4));
    drag(from, to);
    const QImage after = picture();
    ASSERT_EQ(after.size(), QSize(400, 300));
    const QRgb ink = after.pixel(a);
    EXPECT_NE(ink, before.pixel(a));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool onLine = y == a.y() && x >= a.x() && x <= b.x();
            ASSERT_EQ(after.pixel(x, y), onLine ? ink : before.pixel(x, y)) << x << "," << y;
        }
    // What the screen shows is the picture's pixels, enlarged.
    const QImage shown = draw.grab(QRect(QPoint(0, 0), draw.view().viewport())).toImage();
    EXPECT_EQ(shown.pixel(from), ink);
    EXPECT_EQ(shown.pixel(to.x() + 1, to.y()), ink);

    editor.undo();
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(draw.view().zoom(), 4);
}

TEST_F(ZoomedDrawing, WheelAndKeysScrollAndTheMiddleButtonPans)
{
    draw.view().setZoom(2, QPointF(0, 0));
    const QPoint most = draw.view().maxScroll();
    ASSERT_GT(most.x(), 0);
    QWheelEvent down(QPointF(5, 5), draw.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&draw, &down);
    EXPECT_GT(draw.view().scroll().y(), 0);
    EXPECT_EQ(draw.view().scroll().x(), 0);
    QWheelEvent sideways(QPointF(5, 5), draw.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&draw, &sideways);
    EXPECT_GT(draw.view().scroll().x(), 0);

    QTest::keyClick(&draw, Qt::Key_End);
    EXPECT_EQ(draw.view().scroll(), most);
    QTest::keyClick(&draw, Qt::Key_Home);
    EXPECT_EQ(draw.view().scroll(), QPoint(0, 0));
    QTest::keyClick(&draw, Qt::Key_PageDown);
    EXPECT_EQ(draw.view().scroll(), QPoint(0, draw.view().viewport().height()));
    QTest::keyClick(&draw, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(draw.view().scroll().x(), draw.view().viewport().width());
    QTest::keyClick(&draw, Qt::Key_Left);
    QTest::keyClick(&draw, Qt::Key_Up);
    EXPECT_LT(draw.view().scroll().x(), draw.view().viewport().width());
    EXPECT_LT(draw.view().scroll().y(), draw.view().viewport().height());

    // A middle drag moves the picture with the pointer and draws nothing.
    const QImage before = picture();
    const QPoint start = draw.view().scroll();
    QTest::mousePress(&draw, Qt::MiddleButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 90), draw.mapToGlobal(QPointF(80, 90)), Qt::NoButton,
                     Qt::MiddleButton, {});
    QApplication::sendEvent(&draw, &move);
    QTest::mouseRelease(&draw, Qt::MiddleButton, {}, QPoint(80, 90));
    EXPECT_EQ(draw.view().scroll(), start + QPoint(20, 10));
    EXPECT_EQ(picture(), before);
}

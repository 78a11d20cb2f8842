#include "extras/flatfield.h"
#include "app/form1.h"
#include "editor/picdraw.h"
#include "history/undoring.h"
#include "test_util.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictra;

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    Surface& surface() { return form.picDraw->surface(); }
    Form1 form;
};

TEST_F(MainWindow, ShowsThePaintableSurfaceAtItsDesignPlace)
{
    EXPECT_EQ(form.windowTitle(), "Pictra");
    EXPECT_EQ(form.picDraw->pos(), QPoint(96, 40));
    EXPECT_EQ(form.picDraw->size(), surface().pixelSize());
    EXPECT_EQ(form.picDraw->toolTip(), "Paint Here");
    EXPECT_EQ(form.picDraw->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(form.sizer->text(), "100");
    EXPECT_EQ(form.oris->text(), "45");
    EXPECT_EQ(form.Text1->text(), "85");
}

// The start shows the blank surface without filling its raster: the pixels
// cost nothing until the first drawing, which then shows over the background.
TEST_F(MainWindow, ShowsTheBlankSurfaceWithoutFillingItAndThenTheDrawing)
{
    const QImage shown = form.picDraw->grab().toImage();
    EXPECT_EQ(paintedPixels(shown), 0);
    EXPECT_EQ(shown.size(), surface().pixelSize());
    EXPECT_EQ(surface().blankColour(), std::optional<QRgb>(qRgb(255, 255, 255)));

    QTest::mousePress(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(form.picDraw, QPoint(160, 120));
    QTest::mouseRelease(form.picDraw, Qt::LeftButton, {}, QPoint(160, 120));
    EXPECT_FALSE(surface().blankColour().has_value());
    const QImage drawn = form.picDraw->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn, surface().image());
    EXPECT_GT(paintedPixels(drawn), 0);
}

TEST_F(MainWindow, LeftDragPaintsWithTheWaterColour)
{
    QWidget* w = form.picDraw;
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    for (int i = 1; i <= 10; ++i) {
        QMouseEvent ev(QEvent::MouseMove, QPointF(100 + 10 * i, 100), w->mapToGlobal(QPointF(100 + 10 * i, 100)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_GT(paintedPixels(surface().image()), 100);
    EXPECT_EQ(form.editor().state.tool, 9);
}

namespace {
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButtons held, quint64 time)
{
    const QPointF pos(100, 100);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(MainWindow, DoubleClickRunsOnePressAndOneCircle)
{
    // The platform's order: press, release, press, double click, release;
    // some deliver no second press. Either way: one press, one circle.
    const bool secondPress[] = {true, false};
    QImage once;
    for (bool withPress : secondPress) {
        Form1 f;
        f.show();
        f.editor().state.tool = 4;
        const int before = files().order();
        sendMouse(f.picDraw, QEvent::MouseButtonPress, Qt::LeftButton, 1000);
        sendMouse(f.picDraw, QEvent::MouseButtonRelease, Qt::NoButton, 1010);
        if (withPress)
            sendMouse(f.picDraw, QEvent::MouseButtonPress, Qt::LeftButton, 1100);
        sendMouse(f.picDraw, QEvent::MouseButtonDblClick, Qt::LeftButton, 1100);
        sendMouse(f.picDraw, QEvent::MouseButtonRelease, Qt::NoButton, 1110);
        EXPECT_EQ(files().order(), (before + 1) % UndoRing::Size);
        if (once.isNull())
            once = f.picDraw->surface().image();
        EXPECT_EQ(f.picDraw->surface().image(), once);
        // The next press after the double click is a press again.
        sendMouse(f.picDraw, QEvent::MouseButtonPress, Qt::LeftButton, 1200);
        EXPECT_EQ(files().order(), (before + 2) % UndoRing::Size);
        sendMouse(f.picDraw, QEvent::MouseButtonRelease, Qt::NoButton, 1210);
    }
    EXPECT_GT(paintedPixels(once), 0);

    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    form.editor().state.tool = 4;
    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100), 600);
    EXPECT_EQ(surface().image(), once);
}

TEST_F(MainWindow, DoubleClickWithWaterColourResetsThePenTwice)
{
    form.editor().state.selet = Colour::rgb(0, 0, 255);
    Surface& s = surface();
    sendMouse(form.picDraw, QEvent::MouseButtonPress, Qt::LeftButton, 1000);
    s.setForeColor(Colour::rgb(1, 1, 1));
    sendMouse(form.picDraw, QEvent::MouseButtonRelease, Qt::NoButton, 1010); // click
    EXPECT_EQ(s.foreColor(), Colour::rgb(0, 0, 255));
    s.setForeColor(Colour::rgb(1, 1, 1));
    sendMouse(form.picDraw, QEvent::MouseButtonPress, Qt::LeftButton, 1100); // double click
    EXPECT_EQ(s.foreColor(), Colour::rgb(0, 0, 255));
    s.setForeColor(Colour::rgb(1, 1, 1));
    sendMouse(form.picDraw, QEvent::MouseButtonDblClick, Qt::LeftButton, 1100);
    sendMouse(form.picDraw, QEvent::MouseButtonRelease, Qt::NoButton, 1110); // no further click
    EXPECT_EQ(s.foreColor(), Colour::rgb(1, 1, 1));
}

TEST_F(MainWindow, FailuresShowInTheSizeField)
{
    form.editor().state.tool = 12;
    form.sizer->setText("5");
    QTest::mouseMove(form.picDraw, QPoint(50, 50));
    QMouseEvent hover(QEvent::MouseMove, QPointF(60, 50), form.picDraw->mapToGlobal(QPointF(60, 50)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.picDraw, &hover);
    EXPECT_EQ(form.sizer->text(), "Value Not Appropriate");
    EXPECT_EQ(form.sizer->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The narrow field shows the message from its start, not its tail.
    EXPECT_EQ(form.sizer->cursorPosition(), 0);
    EXPECT_LT(form.sizer->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);

    form.editor().state.tool = 4;
    form.sizer->setText("abc");
    QTest::mousePress(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(form.sizer->text(), "Value not Appropriate");
    EXPECT_EQ(form.sizer->palette().color(QPalette::Text), form.oris->palette().color(QPalette::Text));
    EXPECT_EQ(form.sizer->cursorPosition(), 0);
    QTest::mouseRelease(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
}

TEST_F(MainWindow, UndoAndRedoShortcutsReachTheRing)
{
    form.editor().state.tool = 4;
    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    const QImage drawn = surface().image();
    ASSERT_GT(paintedPixels(drawn), 0);
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paintedPixels(surface().image()), 0);
    QTest::keyClick(form.sizer, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(surface().image(), drawn);
}

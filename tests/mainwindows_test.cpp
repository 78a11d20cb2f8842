// The main window's ways into the custom colours, background effects and
// preview windows, and what those windows do to it.
#include "app/form1.h"
#include "app/windows.h"
#include "editor/picdraw.h"
#include "extras/clicklabel.h"
#include "test_util.h"
#include "windows/eaat.h"

#include <QAction>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictra;

namespace {
class MainWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override { settle(); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    Surface& surface() { return form.picDraw->surface(); }
    Form1 form;
};
} // namespace

TEST_F(MainWindows, CtrlBOpensTheBackgroundEffectsForThisWindow)
{
    QTest::keyClick(form.picDraw, Qt::Key_B, Qt::ControlModifier);
    eaat* w = windows::loaded<eaat>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    form.ads->trigger(); // the same window again
    EXPECT_EQ(windows::loaded<eaat>(), w);

    w->Slider3->setValue(255);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    settle();
    EXPECT_EQ(windows::loaded<eaat>(), nullptr);
    const QImage img = surface().image();
    EXPECT_EQ(img.pixel(5, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(5, 2), qRgb(0, 0, 0));
    EXPECT_EQ(form.editor().state.selet, Colour::rgb(0, 0, 0));
    form.und_Click();
    EXPECT_EQ(paintedPixels(surface().image()), 0);
}

// The main window's ways into the custom colours, background effects and
// preview windows, and what those windows do to it.
#include "app/form1.h"
#include "extras/windows.h"
#include "colour/custom.h"
#include "extras/flatfield.h"
#include "editor/picdraw.h"
#include "extras/clicklabel.h"
#include "test_util.h"
#include "windows/eaat.h"
#include "windows/pre.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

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

namespace {
// Answers every error box with Ignore, as the user would, and counts them.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        m_timer.callOnTimeout([this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                box->button(QMessageBox::Ignore)->click();
            }
        });
        m_timer.start(5);
    }
    QStringList titles;

private:
    QTimer m_timer;
};

class CustomColours : public MainWindows {
protected:
    void SetUp() override
    {
        MainWindows::SetUp();
        QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(5, 5));
        w = windows::loaded<Custom>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
    }
    void TearDown() override
    {
        if (Custom* c = windows::loaded<Custom>())
            c->close();
        MainWindows::TearDown();
    }
    // Replaces the text by typing, one key at a time.
    void type(FlatField* f, const char* text)
    {
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    void apply()
    {
        QTest::mouseClick(w->Label7, Qt::LeftButton, {}, QPoint(3, 3));
        settle();
    }
    Colour swatch() const { return w->Label5->backColor(); }
    EditorState& state() { return form.editor().state; }

    Custom* w = nullptr;
};
} // namespace

TEST_F(CustomColours, OpensOnceWithItsDesign)
{
    QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(windows::loaded<Custom>(), w);
    EXPECT_EQ(w->windowTitle(), "Custom Colours");
    EXPECT_EQ(w->Label1->text(), "Make Your Colour");
    EXPECT_EQ(w->size(), QSize(384, 274));
    for (QScrollBar* b : {w->red, w->green, w->blue}) {
        EXPECT_EQ(b->value(), 0);
        EXPECT_EQ(b->maximum(), 255);
    }
    for (FlatField* t : {w->Text1, w->Text2, w->Text3})
        EXPECT_EQ(t->text(), "0");
    EXPECT_EQ(swatch(), SystemColour::ButtonFace);
}

TEST_F(CustomColours, BarsAndTextsMirrorEachOther)
{
    // Dragging the green thumb: the swatch and the text follow at once.
    w->green->setSliderDown(true);
    w->green->setSliderPosition(128);
    EXPECT_EQ(w->Text2->text(), "128");
    EXPECT_EQ(swatch(), Colour::rgb(0, 128, 0));
    w->green->setSliderDown(false);

    type(w->Text3, "255");
    EXPECT_EQ(w->blue->value(), 255);
    EXPECT_EQ(swatch(), Colour::rgb(0, 128, 255));

    type(w->Text1, "007"); // the bar writes its plain form back
    EXPECT_EQ(w->red->value(), 7);
    EXPECT_EQ(w->Text1->text(), "7");
    EXPECT_EQ(swatch(), Colour::rgb(7, 128, 255));
}

TEST_F(CustomColours, BadTextsShowTheBoxOnceAndTheReactionGoesOn)
{
    BoxAnswerer boxes;
    w->red->setValue(50);
    w->green->setValue(100);
    type(w->Text1, "300"); // out of range: bar and swatch stay
    EXPECT_EQ(boxes.titles, QStringList{"Error: 380"});
    EXPECT_EQ(w->red->value(), 30); // from typing "30"
    EXPECT_EQ(w->Text1->text(), "300");
    EXPECT_EQ(swatch(), Colour::rgb(30, 100, 0));

    boxes.titles.clear();
    type(w->Text1, "x"); // not a number: counts as 0, the bar moves to 0
    EXPECT_EQ(boxes.titles, QStringList{"Error: 13"});
    EXPECT_EQ(w->red->value(), 0);
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(swatch(), Colour::rgb(0, 100, 0));

    boxes.titles.clear();
    type(w->Text1, "y"); // the bar already at 0: the text stays
    EXPECT_EQ(boxes.titles, QStringList{"Error: 13"});
    EXPECT_EQ(w->Text1->text(), "y");
    EXPECT_EQ(swatch(), Colour::rgb(0, 100, 0));
}

TEST_F(CustomColours, ApplySetsTheColourAndItsShades)
{
    struct Case {
        const char* name;
        const char *red, *green, *blue;
        Colour mixed; // the bars round down; 300 keeps the colour of "30"
        std::optional<Colour> lighter, darker;
    } const cases[] = {
        {"12.7", "12.7", "100", "100", Colour::rgb(12, 100, 100), Colour::rgb(23, 110, 110), Colour::rgb(3, 90, 90)},
        {"15/15/15", "15", "15", "15", Colour::rgb(15, 15, 15), Colour::rgb(25, 25, 25), std::nullopt},
        {"red 240", "240", "100", "100", Colour::rgb(240, 100, 100), std::nullopt, Colour::rgb(230, 90, 90)},
        {"red 300 left in its box", "300", "100", "100", Colour::rgb(30, 100, 100), std::nullopt,
         Colour::rgb(255, 90, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswerer boxes;
        QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(5, 5));
        w = windows::loaded<Custom>();
        ASSERT_NE(w, nullptr);
        type(w->Text2, c.green);
        type(w->Text3, c.blue);
        type(w->Text1, c.red);
        const Colour mixed = swatch();
        EXPECT_EQ(mixed, c.mixed);
        apply();
        EXPECT_EQ(windows::loaded<Custom>(), nullptr);
        EXPECT_EQ(state().selet, mixed);
        EXPECT_EQ(surface().foreColor(), mixed);
        EXPECT_EQ(form.selet->backColor(), mixed);
        EXPECT_EQ(form.pallet->backColor(), mixed);
        EXPECT_TRUE(form.pallet->isVisible());
        EXPECT_EQ(form.Label2->isVisible(), c.lighter.has_value());
        if (c.lighter) {
            EXPECT_EQ(form.Label2->backColor(), *c.lighter);
        }
        EXPECT_EQ(form.Label1->isVisible(), c.darker.has_value());
        if (c.darker) {
            EXPECT_EQ(form.Label1->backColor(), *c.darker);
        }
    }
}

TEST_F(CustomColours, ApplyRightAfterOpeningCopiesTheButtonFace)
{
    apply();
    EXPECT_EQ(state().selet, SystemColour::ButtonFace);
    EXPECT_EQ(form.pallet->backColor(), SystemColour::ButtonFace);
    EXPECT_TRUE(form.Label2->isVisible());
    EXPECT_EQ(form.Label2->backColor(), Colour::rgb(10, 10, 10));
    EXPECT_FALSE(form.Label1->isVisible());
    // The shades are swatches of the palette like any other.
    QTest::mouseClick(form.Label2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(state().selet, Colour::rgb(10, 10, 10));
}

TEST_F(CustomColours, ApplyWithANonNumberLeftShowsTheBoxAndChangesNothing)
{
    BoxAnswerer boxes;
    type(w->Text3, "z"); // the bar stood at 0: the text stays
    ASSERT_EQ(w->Text3->text(), "z");
    boxes.titles.clear();
    apply();
    EXPECT_EQ(boxes.titles, QStringList{"Error: 13"});
    EXPECT_EQ(windows::loaded<Custom>(), w);
    EXPECT_EQ(state().selet, Colour::rgb(0, 0, 0));
    EXPECT_FALSE(form.pallet->isVisible());
}

// A window manager may give the focus to the main window when the box goes,
// after the program asked for Custom Colours (openbox passes over tool
// windows). Unless the user has moved on, the focus comes back to the field.
TEST_F(CustomColours, TheFocusComesBackAfterTheBoxUnlessTheUserMovesOn)
{
    enum class Click { None, Before, After };
    struct Case {
        const char* name;
        Click click; // into the drawing, before or after the main window is activated
        bool backInCustomColours;
    } const cases[] = {
        {"the window manager alone", Click::None, true},
        {"the user clicks the drawing", Click::Before, false},
        {"the window manager focuses the drawing on the user's click", Click::After, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswerer boxes;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        type(w->Text1, "300");
        ASSERT_EQ(boxes.titles, QStringList{"Error: 380"});
        const auto click = [&] { QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(10, 10)); };
        if (c.click == Click::Before)
            click();
        form.activateWindow();
        if (c.click == Click::After) {
            // The click follows at once, as the window manager passes it on.
            QCoreApplication::processEvents();
            ASSERT_TRUE(form.isActiveWindow());
            click();
        }
        if (c.backInCustomColours) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow() && QApplication::focusWidget() == w->Text1; }))
                << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->windowTitle()) : "none");
        } else {
            QTest::qWait(300);
            EXPECT_TRUE(form.isActiveWindow());
        }
    }
}

namespace {
class Preview : public MainWindows {
protected:
    void open()
    {
        QTest::keyClick(form.picDraw, Qt::Key_F5);
        w = windows::loaded<Pre>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
    }
    void TearDown() override
    {
        if (Pre* p = windows::loaded<Pre>())
            p->close();
        MainWindows::TearDown();
    }
    void paintACircle(QPoint at)
    {
        form.editor().state.tool = 4;
        QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, at);
    }
    Pre* w = nullptr;
};
} // namespace

TEST_F(Preview, ShowsACopyTakenAtEachOpening)
{
    paintACircle(QPoint(100, 100));
    open();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->Image1->picture(), surface().image());
    EXPECT_EQ(w->Image1->geometry(), QRect(0, 0, 1369, 769));
    EXPECT_EQ(w->Slider1->value(), 50);

    paintACircle(QPoint(200, 100)); // not in the open preview
    EXPECT_NE(w->Image1->picture(), surface().image());
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    settle();
    EXPECT_EQ(windows::loaded<Pre>(), nullptr);

    open(); // a fresh copy, slider and holder at their design
    EXPECT_EQ(w->Image1->picture(), surface().image());
    EXPECT_EQ(w->Slider1->value(), 50);
    EXPECT_EQ(w->Image1->geometry(), QRect(0, 0, 1369, 769));
}

TEST_F(Preview, ZoomsAroundTheCentreAndDrags)
{
    open();
    const QSize window = w->size();
    ASSERT_EQ(window.width() % 2, 0);
    ASSERT_EQ(window.height() % 2, 0);
    w->Slider1->setValue(51);
    w->Slider1->setValue(50); // exactly the window
    EXPECT_EQ(w->Image1->geometry(), w->rect());
    w->Slider1->setValue(100); // twice as large: the middle half shows
    EXPECT_EQ(w->Image1->geometry(),
              QRect(-window.width() / 2, -window.height() / 2, 2 * window.width(), 2 * window.height()));

    // A drag to the right by 100 twips moves the picture by as much.
    const QRect before = w->Image1->geometry();
    const QPoint grab(window.width() / 2 + 3, window.height() / 2 + 4); // in the holder
    QTest::mousePress(w->Image1, Qt::LeftButton, {}, grab);
    QTest::mouseMove(w->Image1, grab + QPoint(20, 0));
    // The holder followed: the pointer is over the grab point again.
    QTest::mouseRelease(w->Image1, Qt::LeftButton, {}, grab);
    EXPECT_EQ(w->Image1->geometry(), before.translated(20, 0)); // 300 twips: 20 pixels
    EXPECT_EQ(w->x1->text(), QString::number((grab.x()) * 15));

    w->Slider1->setValue(99);
    w->Slider1->setValue(100); // centred again
    EXPECT_EQ(w->Image1->geometry(), before);

    // At 0 the picture is gone; the controls in front still work.
    w->Slider1->setValue(0);
    EXPECT_TRUE(w->Image1->geometry().isEmpty());
    EXPECT_EQ(w->childAt(w->Slider1->geometry().center()), w->Slider1);
    QTest::keyClick(w->Slider1, Qt::Key_PageUp);
    EXPECT_EQ(w->Slider1->value(), 5);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    settle();
    EXPECT_EQ(windows::loaded<Pre>(), nullptr);
}

TEST_F(Preview, ControlsStayInFrontOfTheZoomedPicture)
{
    open();
    w->Slider1->setValue(100);
    for (QWidget* c : {static_cast<QWidget*>(w->Slider1), static_cast<QWidget*>(w->Command1)})
        EXPECT_EQ(w->childAt(c->geometry().center()), c);
}

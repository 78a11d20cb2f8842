/*
 * Drives the Advanced Circle Tool window as a user would, and checks what it stores and what the
 * editor paints with it. The fixture makes its editor the tool target. It also gives the editor a
 * disc source that reads the two stored colours from the window while one is loaded and falls back
 * to default colours otherwise, so unloading the window brings black rings back. The sliders mix a
 * live colour. Command1 and Command2 copy that mix into the first and second stored colour, and
 * Command3 selects tool 5 and hides the window without unloading it.
 */
#include "editor_fixture.h"
#include "windows/tooltarget.h"

#include "extras/windows.h"
#include "extras/artwork.h"
#include "windows/adv.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <array>

using namespace pictra;

namespace {
constexpr QRgb White = 0xFFFFFFFF;

// The frame's fill is its palette's Window role; QColor::rgb() returns it opaque, so it compares
// directly with qRgb values.
QRgb swatch(const QFrame* shape)
{
    return shape->palette().color(QPalette::Window).rgb();
}

// Closing by the frame: the platform's close request, not a call on the widget.
void closeByFrame(QWidget* w)
{
    // Going through the window handle delivers the close the way the frame would. Posting the
    // deferred deletes makes the unload finish before the caller checks loaded<Adv>().
    w->windowHandle()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Copies the three channels into a std::array so EXPECT_EQ can compare and print them as one
// value.
std::array<double, 3> channels(const double (&c)[3])
{
    return {c[0], c[1], c[2]};
}
} // namespace

// An editor wired to the window the way the main window does it.
class AdvWindow : public EditorFixture {
protected:
    void SetUp() override
    {
        setToolTarget(&editor);
        // Looked up at every call, so a window that is hidden but loaded still supplies its
        // colours, and a closed one does not.
        editor.discSource = [] {
            if (auto* a = windows::loaded<Adv>())
                return a->colours();
            return DiscColours{};
        };
        state().sizer = "150"; // a disc 10 pixels in radius
        // Opened after the wiring, so the window finds an editor to act on.
        w = &windows::open<Adv>();
    }

    void TearDown() override
    {
        if (Adv* a = windows::loaded<Adv>())
            closeByFrame(a);
        // Released after the window is gone, so nothing keeps pointing at the fixture's editor.
        releaseToolTarget(&editor);
    }

    Adv* w = nullptr;

    // Slides to the end or the start with the keyboard, as a user would.
    static void slide(QSlider* s, bool toEnd) { QTest::keyClick(s, toEnd ? Qt::Key_End : Qt::Key_Home); }

    void mix(bool r, bool g, bool b)
    {
        slide(w->Slider1, r);
        slide(w->Slider2, g);
        slide(w->Slider3, b);
    }

    void setRedRimBlueCentre()
    {
        // Red goes into the first stored colour, the rim; blue goes into the second, the centre.
        mix(true, false, false);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        mix(false, false, true);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
    }

    void expectDesignValues()
    {
        for (QSlider* s : {w->Slider1, w->Slider2, w->Slider3})
            EXPECT_EQ(s->value(), 0);
        for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label6}) {
            EXPECT_EQ(l->text(), "0");
            EXPECT_FALSE(l->isVisible());
        }
        for (QFrame* f : {w->Shape1, w->Shape2, w->Shape3})
            EXPECT_EQ(swatch(f), qRgb(0, 0, 0));
    }

    void expectAllBlack()
    {
        // The lower bound keeps an empty picture from passing: with nothing painted, both counts
        // would be zero.
        EXPECT_GT(paintedCount(), 200);
        EXPECT_EQ(countColour(qRgb(0, 0, 0)), paintedCount());
    }
};

TEST_F(AdvWindow, OpensWithTheDesignValues)
{
    EXPECT_EQ(w->windowTitle(), "Advanced Circle Tool");
    // Both sides are converted to one format, so a difference in pixel format alone cannot fail
    // the check.
    EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              applicationIconImage().convertToFormat(QImage::Format_ARGB32));
    expectDesignValues();
}

TEST_F(AdvWindow, SlidersStepByOneAndFiveWithinZeroTo255)
{
    struct Case {
        Qt::Key key;
        int from;
        int to;
    } const cases[] = {
        {Qt::Key_Right, 0, 1}, {Qt::Key_PageUp, 0, 5},     {Qt::Key_PageDown, 3, 0},
        {Qt::Key_End, 0, 255}, {Qt::Key_Right, 255, 255}, {Qt::Key_Home, 200, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a set value. PageDown from 3 would give -2 and is clamped to 0,
        // and Right at 255 stays at 255.
        w->Slider2->setValue(c.from);
        QTest::keyClick(w->Slider2, c.key);
        EXPECT_EQ(w->Slider2->value(), c.to) << "key " << c.key << " from " << c.from;
    }
}

TEST_F(AdvWindow, SetColourButtonsStoreTheMixAndOnlyTheLiveSwatchFollowsTheSliders)
{
    w->Slider1->setValue(10);
    w->Slider2->setValue(20);
    w->Slider3->setValue(30);
    EXPECT_EQ(swatch(w->Shape3), qRgb(10, 20, 30));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    w->Slider1->setValue(200);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    // Set after both clicks, so only the live swatch Shape3 shows this change.
    w->Slider3->setValue(255);

    EXPECT_EQ(swatch(w->Shape3), qRgb(200, 20, 255));
    EXPECT_EQ(swatch(w->Shape1), qRgb(10, 20, 30));
    EXPECT_EQ(swatch(w->Shape2), qRgb(200, 20, 30));
    // Label1 to Label3 hold the first stored colour and Label4 to Label6 the second.
    const QLabel* labels[] = {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label6};
    const char* texts[] = {"10", "20", "30", "200", "20", "30"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(labels[i]->text(), texts[i]) << "Label" << i + 1;
    const DiscColours c = editor.discColours();
    EXPECT_EQ(channels(c.colour1), (std::array<double, 3>{10, 20, 30}));
    EXPECT_EQ(channels(c.colour2), (std::array<double, 3>{200, 20, 30}));
}

TEST_F(AdvWindow, ColoursFollowTheStoredTextsAtEveryCall)
{
    EXPECT_EQ(channels(w->colours().colour1), (std::array<double, 3>{0, 0, 0}));
    // The surrounding spaces are still read as 17. The result changes without any button click, so
    // colours() parses the texts and keeps no copy.
    w->Label2->setText(" 17 ");
    w->Label6->setText("254");
    const DiscColours c = w->colours();
    EXPECT_EQ(channels(c.colour1), (std::array<double, 3>{0, 17, 0}));
    EXPECT_EQ(channels(c.colour2), (std::array<double, 3>{0, 0, 254}));
}

TEST_F(AdvWindow, RedRimAndBlueCentreGiveTheDiscItsRingColours)
{
    setRedRimBlueCentre();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(state().tool, 5);
    EXPECT_FALSE(w->isVisible());
    // A hidden window that stays loaded keeps feeding its colours to the disc source.
    ASSERT_EQ(windows::loaded<Adv>(), w); // hidden, still loaded

    const DiscColours c = editor.discColours();
    EXPECT_EQ(channels(c.colour1), (std::array<double, 3>{255, 0, 0}));
    EXPECT_EQ(channels(c.colour2), (std::array<double, 3>{0, 0, 255}));

    // Through the pointer handlers with the tool "Ok" selected.
    click(LeftButton, 100, 100);
    EXPECT_EQ(pixel(110, 100), qRgb(255, 0, 0)); // outermost ring, radius 151 twips
    EXPECT_EQ(pixel(90, 100), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(112, 100), White);
    const QRgb centre = pixel(100, 100);
    EXPECT_LT(qRed(centre), 40);
    EXPECT_EQ(qGreen(centre), 0);
    // The inner rings blend toward the blue centre, so red stays low and blue high, though neither
    // is exact.
    EXPECT_GT(qBlue(centre), 215);
}

TEST_F(AdvWindow, OkWithoutColoursSelectsTheDiscWithBlackRings)
{
    state().tool = 2;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(state().tool, 5);
    click(LeftButton, 100, 100);
    expectAllBlack();
}

TEST_F(AdvWindow, ReopeningAfterOkShowsTheStoredSwatchesAndSliderPositions)
{
    setRedRimBlueCentre();
    // Moved after the second store, so only the slider keeps 77; neither stored colour changes.
    w->Slider2->setValue(77);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    ASSERT_FALSE(w->isVisible());

    // The same object comes back, with its sliders where they were left.
    EXPECT_EQ(&windows::open<Adv>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Slider1->value(), 0);
    EXPECT_EQ(w->Slider2->value(), 77);
    EXPECT_EQ(w->Slider3->value(), 255);
    EXPECT_EQ(swatch(w->Shape1), qRgb(255, 0, 0));
    EXPECT_EQ(swatch(w->Shape2), qRgb(0, 0, 255));
    EXPECT_EQ(swatch(w->Shape3), qRgb(0, 77, 255));
    // What the window shows is what it paints.
    EXPECT_EQ(w->grab().toImage().pixel(w->Shape1->geometry().center()), qRgb(255, 0, 0));
}

TEST_F(AdvWindow, ClosingByTheFrameUnloadsItAndBringsBlackBack)
{
    setRedRimBlueCentre();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // Shown again first, so the window has a handle for closeByFrame.
    windows::open<Adv>();
    closeByFrame(w);
    EXPECT_EQ(windows::loaded<Adv>(), nullptr);

    state().tool = 5;
    click(LeftButton, 100, 100);
    expectAllBlack();

    w = &windows::open<Adv>();
    expectDesignValues();
}

TEST_F(AdvWindow, OkWithoutAnEditorOnlyHides)
{
    releaseToolTarget(&editor);
    state().tool = 2;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // With no editor to act on, the selected tool stays unchanged.
    EXPECT_EQ(state().tool, 2);
    EXPECT_FALSE(w->isVisible());
}

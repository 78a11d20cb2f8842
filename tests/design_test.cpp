#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/flatfield.h"
#include "extras/style.h"
#include "app/form1.h"
#include "extras/windows.h"
#include "editor/picdraw.h"
#include "extras/artwork.h"
#include "windows/frmoptions1.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "test_util.h"

using namespace pictra;

TEST(MainWindowDesign, StartsMaximisedOverTheAvailableScreen)
{
    Form1 form;
    form.showMaximizedAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(form.frameGeometry().contains(available)) << form.frameGeometry().width();
    // The surface filled the maximised window.
    EXPECT_EQ(form.picDraw->surface().width(), form.frameGeometry().width() * 15.0 - 1875);

    EXPECT_EQ(form.windowTitle(), "Pictra");
    EXPECT_EQ(form.editor().state.tool, 9);
    EXPECT_EQ(form.Text1->text(), "85");
    EXPECT_EQ(form.sizer->text(), "100");
    EXPECT_EQ(form.oris->text(), "45");
    EXPECT_EQ(form.selet->backColor(), Colour::rgb(0, 0, 0));
    EXPECT_EQ(form.back->backColor(), SystemColour::HighlightText);
    EXPECT_EQ(form.redo->backColor(), SystemColour::ButtonFace);
    EXPECT_FALSE(form.backgroundPickMode());
}

// Restoring gives the design size centred on the screen, and the layout rule
// follows the final outer size through every change of state.
TEST(MainWindowDesign, RestoreAndMaximiseKeepTheDesignAndTheLayout)
{
    Form1 form;
    form.showMaximizedAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    const QSize client(1350, 690 + form.menuBar()->sizeHint().height());
    const auto laidOutFor = [&](const QSize outer) {
        return form.picDraw->surface().width() == outer.width() * 15.0 - 1875 &&
               form.picDraw->surface().height() == outer.height() * 15.0 - 1600;
    };
    const auto settled = [&] {
        // Until the frame settles; the wait ends as soon as it has.
        for (int i = 0; i < 100 && !laidOutFor(form.frameGeometry().size()); ++i)
            QTest::qWait(10);
        QTest::qWait(80);
        return laidOutFor(form.frameGeometry().size());
    };
    for (const char* step : {"restore", "maximise", "restore"}) {
        SCOPED_TRACE(step);
        if (step[0] == 'r') {
            form.showNormal();
            EXPECT_TRUE(settled());
            EXPECT_EQ(form.size(), client);
            const QRect frame = form.frameGeometry();
            // Centred where it fits; on a smaller screen the title bar stays on it.
            if (frame.width() <= available.width())
                EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
            else
                EXPECT_EQ(frame.left(), available.left());
            if (frame.height() <= available.height())
                EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1);
            else
                EXPECT_EQ(frame.top(), available.top());
        } else {
            form.showMaximized();
            EXPECT_TRUE(settled());
            EXPECT_TRUE(form.frameGeometry().contains(available));
        }
    }
}

TEST(MainWindowDesign, ControlsStandAndLookAsDesigned)
{
    Form1 form;
    form.resize(1400, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* client = form.centralWidget();
    EXPECT_EQ(client->mapTo(&form, QPoint(0, 0)).y(), form.menuBar()->height());

    const struct {
        QWidget* control;
        QRectF twips;
        bool visible;
    } places[] = {
        {form.redo, {1440, 120, 495, 375}, true},   {form.Label1, {5160, 120, 1575, 375}, false},
        {form.pallet, {6720, 120, 1575, 375}, false}, {form.Label2, {8280, 120, 1575, 375}, false},
        {form.Image2, {240, 360, 855, 255}, true},  {form.selet, {240, 9600, 615, 615}, true},
        {form.back, {480, 9480, 615, 615}, true},   {form.Label5, {18840, 11160, 615, 255}, true},
        {form.Label6, {19560, 11160, 615, 255}, true},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(twipsRect(p.control), p.twips);
        EXPECT_EQ(p.control->geometry(), QRect(twipsToPixel(p.twips.left()), twipsToPixel(p.twips.top()),
                                               twipsToPixel(p.twips.width()), twipsToPixel(p.twips.height())));
        EXPECT_EQ(p.control->isVisible(), p.visible);
    }

    // selet in front of back; the surface in front of the stretch labels.
    EXPECT_EQ(client->childAt(QPoint(40, 645)), form.selet);
    EXPECT_EQ(client->childAt(QPoint(70, 635)), form.back);
    ASSERT_GT(form.picDraw->geometry().bottom(), form.Label5->y() + 5);
    EXPECT_EQ(client->childAt(form.Label5->geometry().center()), form.picDraw);

    EXPECT_EQ(form.Label5->text(), "<<<");
    EXPECT_EQ(form.Label5->toolTip(), "Strech Left");
    EXPECT_EQ(form.Label6->text(), ">>>");
    EXPECT_EQ(form.Label6->toolTip(), "Strech Right");
    EXPECT_TRUE(form.Label5->font().bold());
    EXPECT_EQ(form.Label5->foreColor(), SystemColour::ButtonFace);
    EXPECT_EQ(form.picDraw->toolTip(), "Paint Here");
    EXPECT_EQ(form.picDraw->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(form.picDraw->shape2Visible());
    EXPECT_FALSE(form.editor().state.caret.visible);

    // Top bar colours through the system colour mapping.
    EXPECT_EQ(form.sizer->palette().color(QPalette::Base).rgb(), SystemColour::MenuBar.resolve());
    EXPECT_EQ(form.sizer->palette().color(QPalette::Text).rgb(), SystemColour::Desktop.resolve());
    EXPECT_EQ(form.Label3->foreColor(), SystemColour::Desktop);
    EXPECT_TRUE(form.Label3->isTransparent());
    // The window's own background takes the menu bar colour.
    const auto* background = qobject_cast<const ClickLabel*>(client);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->backColor(), SystemColour::MenuBar);
    EXPECT_FALSE(background->isTransparent());

    // Sliders: no ticks, steps of 1 and 5.
    for (QSlider* s : {form.Slider1, form.Slider2}) {
        EXPECT_EQ(s->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(s->singleStep(), 1);
        EXPECT_EQ(s->pageStep(), 5);
        EXPECT_EQ(s->minimum(), 0);
    }
}

TEST(MainWindowDesign, TheSurfaceIsFirstInTheTabOrder)
{
    Form1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.picDraw->hasFocus());
    // Then the stretch labels, the picked colour, the rainbow strip, the
    // palette as one stop and the background colour; the hidden custom
    // swatches are passed over.
    QWidget* order[] = {form.Text1,  form.sizer,  form.oris,         form.Slider1, form.Slider2,
                        form.Label5, form.Label6, form.redo,         form.Image2,  form.lblColor(3),
                        form.back,   form.picDraw};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST(MainWindowDesign, FontsResolveToInstalledFaces)
{
    Form1 form;
    // Asked for by design name, never left to a default face.
    for (const QWidget* w : {static_cast<QWidget*>(form.sizer), static_cast<QWidget*>(form.Label5),
                             static_cast<QWidget*>(form.pallet)}) {
        const QFontInfo info(w->font());
        EXPECT_TRUE(info.family().contains("Liberation") || info.family().contains("DejaVu"))
            << info.family().toStdString();
    }
    EXPECT_EQ(form.sizer->font().pointSizeF(), 9.75);
    EXPECT_EQ(form.Label5->font().pointSizeF(), 12);
    EXPECT_EQ(form.font().pointSizeF(), 8.25);
}

TEST(ToolChooserDesign, IsAFixedToolWindowAtItsFixedPlace)
{
    Form1 form;
    form.tbl_Click();
    frmOptions1* w = windows::loaded<frmOptions1>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Tools");
    EXPECT_EQ(w->geometry(), QRect(1194, 77, 168, 276));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowType(), Qt::Tool); // kept out of the taskbar
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->Label6->foreColor(), Colour::rgb(0, 0, 0));
    EXPECT_EQ(w->Label2->foreColor(), SystemColour::MenuText);
    EXPECT_EQ(w->Label2->font().pointSizeF(), 11.25);
    EXPECT_EQ(w->font().pointSizeF(), 14.25);
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_FALSE(form.windowIcon().isNull());
    w->hide();
}

TEST(Artwork, IconShadesFromDarkRedToWhiteWithATransparentCentre)
{
    const QImage icon = applicationIconImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixel(0, 0), qRgb(128, 0, 0));
    EXPECT_EQ(icon.pixel(31, 17), qRgb(128, 0, 0));
    EXPECT_EQ(icon.pixel(14, 14), qRgb(255, 255, 255));
    for (QPoint centre : {QPoint(15, 15), QPoint(16, 15), QPoint(15, 16), QPoint(16, 16)})
        EXPECT_EQ(qAlpha(icon.pixel(centre)), 0);
    // Square rings: one colour all round, lighter towards the middle.
    for (int ring = 0; ring < 15; ++ring) {
        const QRgb c = icon.pixel(ring, ring);
        EXPECT_EQ(qAlpha(c), 255);
        for (QPoint p : {QPoint(31 - ring, ring), QPoint(ring, 31 - ring), QPoint(31 - ring, 31 - ring),
                         QPoint(ring, 15), QPoint(31 - ring, 16), QPoint(16, ring), QPoint(15, 31 - ring)})
            EXPECT_EQ(icon.pixel(p), c) << ring;
        if (ring > 0) {
            EXPECT_GT(qGreen(c), qGreen(icon.pixel(ring - 1, ring - 1)));
        }
    }
}

TEST(Artwork, RainbowHasEightEqualBands)
{
    const QImage strip = rainbowStrip();
    ASSERT_EQ(strip.size(), QSize(800, 477));
    EXPECT_EQ(strip.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(strip.pixel(799, 476), qRgb(128, 0, 192));
    QSet<QRgb> bands;
    for (int b = 0; b < 8; ++b) {
        const QRgb c = strip.pixel(b * 100, 0);
        bands.insert(c);
        EXPECT_EQ(strip.pixel(b * 100 + 99, 476), c) << b;
    }
    EXPECT_EQ(bands.size(), 8);

    // Made at a size, it has the pixels of the strip drawn stretched to it.
    for (const QSize size : {QSize(57, 17), QSize(8, 1), QSize(13, 5), QSize(800, 2), QSize(1601, 3)}) {
        QImage stretched(size, QImage::Format_RGB32);
        QPainter(&stretched).drawImage(stretched.rect(), strip);
        EXPECT_EQ(rainbowStrip(size), stretched) << size.width() << "x" << size.height();
    }
}

// The program's style (the tests' too) draws the menu bar's overflow arrows
// itself, where the platform style would read them from image files at every
// start: a menu bar too narrow for its menus still shows visible arrows.
TEST(ProgramStyle, DrawsTheMenuBarOverflowArrows)
{
    ASSERT_NE(qobject_cast<Style*>(QApplication::style()), nullptr);
    QMenuBar bar;
    for (const char* caption : {"File", "Edit", "Colours", "Effects", "Windows", "Help"})
        bar.addMenu(QString::fromLatin1(caption));
    bar.resize(60, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QToolButton* overflow = bar.findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible());
    const QPixmap icon = overflow->icon().pixmap(16, 16);
    ASSERT_FALSE(icon.isNull());
    // Two arrows, side by side: both halves carry ink.
    QImage arrows(icon.size(), QImage::Format_RGB32);
    arrows.fill(Qt::white);
    QPainter(&arrows).drawPixmap(0, 0, icon);
    EXPECT_GT(paintedPixels(arrows.copy(0, 0, 8, 16)), 0);
    EXPECT_GT(paintedPixels(arrows.copy(8, 0, 8, 16)), 0);
}

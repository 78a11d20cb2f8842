#include "extras/clicklabel.h"
#include "extras/flatfield.h"
#include "app/form1.h"
#include "extras/windows.h"
#include "extras/about.h"
#include "editor/picdraw.h"
#include "test_util.h"
#include "windows/adv.h"
#include "windows/frmoptions1.h"
#include "windows/sintheeta.h"

#include <QAction>
#include <QSet>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace pictra;

namespace {
frmOptions1* chooser()
{
    return windows::loaded<frmOptions1>();
}

bool chooserShown()
{
    return chooser() && chooser()->isVisible();
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (chooser())
            chooser()->hide();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        activate();
    }
    void activate()
    {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    Form1 form;
};
} // namespace

TEST_F(Menus, TheMenuBarHasEveryEntryWithItsCaptionAndShortcut)
{
    const struct {
        const char* menu;
        const char* menuCaption;
        QList<QList<QString>> entries; // name, caption, shortcut
    } menus[] = {
        {"fil", "&File", {{"ne", "&New", "Ctrl+N"}, {"opn", "&Open", "Ctrl+O"}, {"rcnt", "Open &Recent", ""},
                          {"sav", "&Save", "Ctrl+S"}, {"ssss", "Save &as...", ""},
                          {"xpt", "&Export...", "Ctrl+Shift+E"}, {"prt", "&Print", "Ctrl+P"},
                          {"ext", "E&xit", "Ctrl+E"}}},
        {"edt", "&Edit", {{"und", "&Undo", "Ctrl+Z"}, {"red", "&Redo", "Ctrl+Y"}, {"cut", "Cu&t", "Ctrl+X"},
                           {"cpy", "&Copy", "Ctrl+C"}, {"pst", "&Paste", "Ctrl+V"}, {"del", "&Delete", "Del"},
                           {"selAll", "Select &All", "Ctrl+A"}, {"deselectAll", "D&eselect", "Ctrl+Shift+A"},
                           {"crop", "Cr&op to Selection", "Ctrl+Shift+X"}}},
        {"pic", "&Picture", {{"flipH", "Flip &Horizontal", ""}, {"flipV", "Flip &Vertical", ""},
                             {"rotR", "Rotate &Right", ""}, {"rotL", "Rotate &Left", ""},
                             {"rot180", "Rotate &180", ""}, {"scale", "&Scale...", ""}}},
        {"tls", "&Tools", {{"ads", "Advanced &Background", "Ctrl+B"}, {"tbl", "&ToolBox", ""},
                           {"adscir", "Advanced &Circle Tool", "Ctrl+U"}, {"tts", "&Signature", "Ctrl+T"},
                           {"sizey", "Brush Si&ze", ""}, {"oorig", "Brush &Orientation", ""},
                           {"etm", "&Entertainment", "Ctrl+M"},
                           // The keyboard's way to what only the mouse reached.
                           {"customColours", "C&ustom Colours", ""}, {"dimensions", "Change &Dimensions", ""},
                           {"fillEntry", "&Fill", ""}, {"selectEntry", "Se&lect", ""},
                           {"toleranceEntry", "Fill Tole&rance", ""}}},
        {"vw", "&View", {{"pw", "&Preview", "F5"}, {"tlbx", "&ToolBox", "F1"},
                          {"zoomIn", "Zoom &In", "Ctrl++"}, {"zoomOut", "Zoom O&ut", "Ctrl+-"},
                          {"actualSize", "&Actual Size", "Ctrl+0"}, {"fitInWindow", "&Fit in Window", "Ctrl+F"}}},
        {"hlp", "&Help", {{"abbot", "&About", ""}}},
    };
    const QList<QAction*> bar = form.menuBar()->actions();
    ASSERT_EQ(bar.size(), qsizetype(std::size(menus)));
    QSet<QChar> titleKeys;
    for (int m = 0; m < int(std::size(menus)); ++m) {
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), menus[m].menu);
        EXPECT_EQ(menu->title(), menus[m].menuCaption);
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), menus[m].entries.size()) << menus[m].menu;
        titleKeys.insert(menu->title().at(menu->title().indexOf('&') + 1).toLower());
        QSet<QChar> keys; // one marked letter per entry, none twice
        for (int e = 0; e < entries.size(); ++e) {
            const QAction* a = entries[e];
            EXPECT_EQ(a->objectName(), menus[m].entries[e][0]);
            EXPECT_EQ(a->text(), menus[m].entries[e][1]);
            keys.insert(a->text().at(a->text().indexOf('&') + 1).toLower());
            EXPECT_EQ(a->shortcut().toString(), menus[m].entries[e][2]) << a->objectName().toStdString();
            EXPECT_TRUE(a->isEnabled() && a->isVisible() && !a->isSeparator());
            // Only Actual Size is checked, at 100 %: a screen reader's way to the zoom there.
            EXPECT_EQ(a->isCheckable(), a == form.actualSize);
        }
        EXPECT_EQ(keys.size(), entries.size()) << menus[m].menu;
    }
    EXPECT_EQ(titleKeys.size(), qsizetype(std::size(menus)));
}

TEST_F(Menus, ShortcutsReachTheirHandlersAlsoFromATopBarField)
{
    form.editor().state.tool = 4;
    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    const QImage drawn = form.picDraw->surface().image();
    ASSERT_GT(paintedPixels(drawn), 0);

    for (FlatField* field : {form.Text1, form.sizer, form.oris}) {
        SCOPED_TRACE(field->objectName().toStdString());
        activate();
        field->setFocus();
        // The field's own undo, redo and end-of-line keys must not win.
        QTest::keyClicks(field, "7");
        const QString typed = field->text();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(paintedPixels(form.picDraw->surface().image()), 0);
        QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(form.picDraw->surface().image(), drawn);
        EXPECT_EQ(field->text(), typed);

        ASSERT_FALSE(chooserShown());
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_TRUE(chooserShown());
        chooser()->hide();
    }
}

TEST_F(Menus, BrushEntriesMoveTheFocusAndKeepTheText)
{
    form.sizer->setText("Value Not Appropriate");
    form.sizey->trigger();
    EXPECT_TRUE(form.sizer->hasFocus());
    EXPECT_EQ(form.sizer->text(), "Value Not Appropriate");
    form.oorig->trigger();
    EXPECT_TRUE(form.oris->hasFocus());
    EXPECT_EQ(form.oris->text(), "45");
}

TEST_F(Menus, EveryTriggerShowsTheOneToolChooser)
{
    QWidget* client = form.centralWidget();
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"Tools > ToolBox", [&] { form.tbl->trigger(); }},
        {"View > ToolBox", [&] { form.tlbx->trigger(); }},
        {"F1", [&] { QTest::keyClick(form.picDraw, Qt::Key_F1); }},
        // Between the palette column and the surface.
        {"background click", [&] { QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(85, 300)); }},
        {"background double click", [&] { QTest::mouseDClick(client, Qt::LeftButton, {}, QPoint(85, 300)); }},
        {"right press on the surface",
         [&] {
             QTest::mousePress(form.picDraw, Qt::RightButton, {}, QPoint(50, 50));
             QTest::mouseRelease(form.picDraw, Qt::RightButton, {}, QPoint(50, 50));
         }},
    };
    QPointer<frmOptions1> first;
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        activate();
        if (chooser())
            chooser()->hide();
        trigger();
        ASSERT_TRUE(chooserShown());
        if (!first)
            first = chooser();
        EXPECT_EQ(chooser(), first.data());
        // Shown again while visible: still the same window.
        trigger();
        EXPECT_EQ(chooser(), first.data());
    }
    int copies = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        copies += qobject_cast<frmOptions1*>(w) != nullptr;
    EXPECT_EQ(copies, 1);
}

TEST_F(Menus, ClicksOnControlsDoNotReachTheBackground)
{
    for (QWidget* control : {static_cast<QWidget*>(form.Label9), static_cast<QWidget*>(form.Label10),
                             static_cast<QWidget*>(form.Image2), static_cast<QWidget*>(form.selet),
                             static_cast<QWidget*>(form.lblColor(36))}) {
        SCOPED_TRACE(control->objectName().toStdString());
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(chooserShown());
    }
}

TEST_F(Menus, TheToolChooserWritesTheToolAndHides)
{
    form.tbl->trigger();
    ASSERT_TRUE(chooserShown());
    frmOptions1& w = *chooser();
    // Top to bottom, at their places in pixels: the last two below the nine.
    const struct {
        ClickLabel* entry;
        const char* text;
        int tool;
        int top;
    } entries[] = {
        {w.Label6, "Water Color", 9, 8},  {w.Label2, "Brush", 1, 32},       {w.Label3, "Line", 2, 56},
        {w.Label4, "Ray lines", 3, 80},   {w.Label5, "Circles", 4, 104},    {w.Label1, "Color Picker", 8, 128},
        {w.Label7, "Marker", 10, 152},    {w.Label8, "Eraser", 11, 176},    {w.Label9, "Sketch Pen", 12, 200},
        {w.Label10, "Fill", 13, 224},     {w.Label11, "Select", 14, 248},
    };
    EditorState& s = form.editor().state;
    s.selet = Colour::rgb(1, 2, 3);
    form.sizer->setText("77");
    for (const auto& e : entries) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.entry->text(), e.text);
        EXPECT_EQ(e.entry->y(), e.top);
        EXPECT_EQ(e.entry->x(), 8);
        EXPECT_LE(e.entry->y() + e.entry->fontMetrics().height(), w.height()) << "its text is cut off";
        s.tool = 5;
        form.tlbx->trigger();
        ASSERT_TRUE(w.isVisible());
        QTest::mouseClick(e.entry, Qt::LeftButton);
        EXPECT_EQ(s.tool, e.tool);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(chooser(), &w); // hidden, not closed
    }
    // Choosing the active tool again only hides the window.
    form.tlbx->trigger();
    QTest::mouseClick(w.Label9, Qt::LeftButton);
    EXPECT_EQ(s.tool, 12);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.selet, Colour::rgb(1, 2, 3));
    EXPECT_EQ(s.sizer, "77");
}

TEST_F(Menus, TheToolChooserFollowsARecreatedMainWindow)
{
    auto old = std::make_unique<Form1>();
    old->tbl_Click();
    frmOptions1* w = chooser();
    ASSERT_TRUE(w && w->isVisible());
    old.reset();
    // The window that opened it is gone: the choice goes nowhere.
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(form.editor().state.tool, 9);

    form.tbl_Click();
    EXPECT_EQ(chooser(), w);
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    EXPECT_EQ(form.editor().state.tool, 1);
}

TEST_F(Menus, AChooserClosedByItsFrameIsLoadedAgain)
{
    form.tbl_Click();
    QPointer<frmOptions1> w = chooser();
    ASSERT_TRUE(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    form.tbl_Click();
    ASSERT_TRUE(chooserShown());
    QTest::mouseClick(chooser()->Label3, Qt::LeftButton);
    EXPECT_EQ(form.editor().state.tool, 2);
}

// A window minimised by the window manager still counts as shown: opening
// it again must bring it back, whatever opens it.
TEST_F(Menus, OpeningAMinimisedWindowBringsItBack)
{
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> window;
    } cases[] = {
        {"F1", [&] { QTest::keyClick(form.picDraw, Qt::Key_F1); }, [] { return (QWidget*)chooser(); }},
        {"right press",
         [&] {
             QTest::mousePress(form.picDraw, Qt::RightButton, {}, QPoint(50, 50));
             QTest::mouseRelease(form.picDraw, Qt::RightButton, {}, QPoint(50, 50));
         },
         [] { return (QWidget*)chooser(); }},
        {"Ctrl+U", [&] { QTest::keyClick(form.picDraw, Qt::Key_U, Qt::ControlModifier); },
         [] { return (QWidget*)windows::loaded<Adv>(); }},
        {"Ctrl+T", [&] { QTest::keyClick(form.picDraw, Qt::Key_T, Qt::ControlModifier); },
         [] { return (QWidget*)windows::loaded<sintheeta>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activate();
        c.open();
        QWidget* w = c.window();
        ASSERT_NE(w, nullptr);
        w->showMinimized();
        ASSERT_TRUE(w->isMinimized());
        activate();
        c.open();
        EXPECT_EQ(c.window(), w);
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(Menus, ToolSettingsWindowsOpenFromTheirShortcutsAndDriveTheirTools)
{
    QTest::keyClick(form.sizer, Qt::Key_U, Qt::ControlModifier);
    Adv* adv = windows::loaded<Adv>();
    ASSERT_NE(adv, nullptr);
    EXPECT_TRUE(adv->isVisible());
    form.adscir->trigger(); // the same window again
    EXPECT_EQ(windows::loaded<Adv>(), adv);
    // Red rim, blue centre, then Ok: the main window's disc uses them.
    QTest::keyClick(adv->Slider1, Qt::Key_End);
    QTest::mouseClick(adv->Command1, Qt::LeftButton);
    QTest::keyClick(adv->Slider1, Qt::Key_Home);
    QTest::keyClick(adv->Slider3, Qt::Key_End);
    QTest::mouseClick(adv->Command2, Qt::LeftButton);
    QTest::mouseClick(adv->Command3, Qt::LeftButton);
    EXPECT_EQ(form.editor().state.tool, 5);
    form.sizer->setText("150");
    QTest::mouseClick(form.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    const QImage disc = form.picDraw->surface().image();
    EXPECT_EQ(disc.pixel(110, 100), qRgb(255, 0, 0));
    EXPECT_GT(qBlue(disc.pixel(100, 100)), 215);

    activate();
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    sintheeta* sig = windows::loaded<sintheeta>();
    ASSERT_NE(sig, nullptr);
    EXPECT_TRUE(sig->isVisible());
    sig->Text1->setPlainText(QStringLiteral("Zq"));
    QTest::mouseClick(sig->Command1, Qt::LeftButton);
    EXPECT_EQ(form.editor().state.tool, 6);
    EXPECT_EQ(form.editor().signature().text, "Zq");

    for (QWidget* w : std::initializer_list<QWidget*>{adv, sig}) {
        w->windowHandle()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(form.editor().signature().text, "Your Signature Here");
    EXPECT_EQ(form.editor().discColours().colour1[0], 0);
}

TEST_F(Menus, AboutOpensTheAboutWindowWithoutBlocking)
{
    form.abbot->trigger();
    about* a = windows::loaded<about>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isModal());
    a->Label7_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<about>(), nullptr);
}

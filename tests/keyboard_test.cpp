// Every window from the keyboard alone, and as assistive technology sees it.

#include "main_window.h"

#include "colour/custom.h"
#include "document/form3.h"
#include "document/frmoptions.h"
#include "document/old.h"
#include "extras/about.h"
#include "extras/clicklabel.h"
#include "windows/adv.h"
#include "windows/eaat.h"
#include "windows/frmoptions1.h"
#include "windows/pre.h"
#include "windows/sintheeta.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <functional>

namespace {

// The window comes forward and takes the keys, as the window manager would let it.
void activate(QWidget* w)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

QAccessibleInterface* accessible(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

struct Peek : ClickLabel {
    static auto connected() { return &Peek::isSignalConnected; }
};

// A control the user acts on: Qt's own input controls, and labels that
// react to a click.
bool actionable(QWidget* w)
{
    if (auto* l = qobject_cast<ClickLabel*>(w)) {
        // Asked as its own code would ask: is anything connected to the click?
        return (l->*Peek::connected())(QMetaMethod::fromSignal(&ClickLabel::clicked));
    }
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// What a screen reader says for a control: its name, or for a combo box,
// whose name on the bus is its text, the name of the label that stands for it.
QString spokenName(QWidget* w)
{
    QAccessibleInterface* a = accessible(w);
    if (!qobject_cast<QComboBox*>(w))
        return a->text(QAccessible::Name);
    const auto labels = a->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// Checks every shown, actionable control of a window: it has a name, Tab
// reaches it, and a label that acts is a push button with a press action.
// Controls named in `asText` act on a click but stay text by design.
void expectKeyboardAndNames(QWidget* window, const QStringList& asText = {})
{
    QAccessibleInterface* wi = accessible(window);
    ASSERT_NE(wi, nullptr);
    EXPECT_FALSE(wi->text(QAccessible::Name).isEmpty()) << "the window has no name";
    EXPECT_TRUE(wi->role() == QAccessible::Window || wi->role() == QAccessible::Dialog) << wi->role();
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !actionable(w) || qobject_cast<QLineEdit*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // a combo box's own editor is part of the box
        SCOPED_TRACE(w->objectName().toStdString());
        QAccessibleInterface* a = accessible(w);
        ASSERT_NE(a, nullptr);
        if (asText.contains(w->objectName())) {
            EXPECT_NE(a->role(), QAccessible::Button);
            continue;
        }
        ++checked;
        EXPECT_FALSE(spokenName(w).trimmed().isEmpty());
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus || qobject_cast<ClickLabel*>(w)) << "Tab does not reach it";
        if (auto* l = qobject_cast<ClickLabel*>(w)) {
            EXPECT_EQ(a->role(), QAccessible::Button);
            EXPECT_TRUE(a->actionInterface() && a->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()));
            // A group's members share one Tab stop; the others are reached by the arrows.
            EXPECT_TRUE(l->focusPolicy() & Qt::TabFocus || l->keyGroup() != 0) << "Tab does not reach it";
        }
    }
    EXPECT_GT(checked, 0);
}

class Keyboard : public MainWindowTest {};

TEST_F(Keyboard, EveryWindowsControlsAreNamedButtonsOrFieldsThatTabReaches)
{
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        QStringList asText;
    };
    Form1& f = *main();
    const Case cases[] = {
        // The caption "Transparency" opens the New confirmation on a click, a
        // secret of the design; the background opens the tool chooser.
        {"main window", [&] { return static_cast<QWidget*>(&f); }, {"Label3", ""}},
        {"tool chooser", [&] { f.tlbx->trigger(); return windows::loaded<frmOptions1>(); }, {}},
        {"custom colours", [&] { f.customColours->trigger(); return windows::loaded<Custom>(); }, {}},
        {"dimensions", [&] { f.dimensions->trigger(); return windows::loaded<frmOptions>(); }, {}},
        {"new picture", [&] { f.ne->trigger(); return windows::loaded<old>(); }, {}},
        {"exit", [&] { f.ext->trigger(); return windows::loaded<Form3>(); }, {}},
        {"about", [&] { f.abbot->trigger(); return windows::loaded<about>(); }, {}},
        {"preview", [&] { f.pw->trigger(); return windows::loaded<Pre>(); }, {"Image1"}},
        {"circle settings", [&] { f.adscir->trigger(); return windows::loaded<Adv>(); }, {}},
        {"background effects", [&] { f.ads->trigger(); return windows::loaded<eaat>(); }, {}},
        {"signature", [&] { f.tts->trigger(); return windows::loaded<sintheeta>(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        expectKeyboardAndNames(w, c.asText);
    }
}

// The main window's controls that are no buttons, as a screen reader finds them.
TEST_F(Keyboard, TheMainWindowsControlsHaveTheirRoles)
{
    Form1& f = *main();
    activate(&f);
    const struct {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        const char* description;
    } cases[] = {
        {f.picDraw, QAccessible::Canvas, "Drawing", "Paint Here"},
        {f.Slider1, QAccessible::Slider, "Surface width", ""},
        {f.Slider2, QAccessible::Slider, "Surface height", ""},
        {f.Text1, QAccessible::EditableText, "Transparency", ""},
        {f.sizer, QAccessible::EditableText, "Size", ""},
        {f.oris, QAccessible::EditableText, "Angle", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* a = accessible(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        EXPECT_EQ(a->text(QAccessible::Description), c.description);
        EXPECT_TRUE(a->state().focusable);
        c.control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(a->state().focused);
    }
    // The surface keeps its keys: F1 there opens the tool chooser.
    f.picDraw->setFocus();
    QTest::keyClick(f.picDraw, Qt::Key_F1);
    EXPECT_TRUE(windows::loaded<frmOptions1>() && windows::loaded<frmOptions1>()->isVisible());
}

TEST_F(Keyboard, APressActionClicksTheLabel)
{
    Form1& f = *main();
    f.tlbx->trigger();
    frmOptions1* tools = windows::loaded<frmOptions1>();
    ASSERT_NE(tools, nullptr);
    QAccessibleInterface* brush = accessible(tools->Label2);
    EXPECT_EQ(brush->text(QAccessible::Name), "Brush");
    brush->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.editor().state.tool, 1);
    EXPECT_FALSE(tools->isVisible());
}

TEST_F(Keyboard, PaletteSwatchesAreNamedAndTheArrowsWalkThemAsOneTabStop)
{
    Form1& f = *main();
    activate(&f);
    QAccessibleInterface* darkRed = accessible(f.lblColor(2));
    EXPECT_EQ(darkRed->text(QAccessible::Name), "Dark red");
    EXPECT_EQ(darkRed->text(QAccessible::Description), "Red 128, green 0, blue 0");
    EXPECT_EQ(accessible(f.Image2)->text(QAccessible::Name), "Custom Colours");
    EXPECT_EQ(accessible(f.Image2)->role(), QAccessible::Button);

    // Tab from the rainbow strip lands on the palette once, then goes on.
    f.Image2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Image2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.lblColor(3)); // first row, first column
    struct Step {
        Qt::Key key;
        int swatch; // where the focus goes
    } steps[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, // the edge: it stays
        {Qt::Key_Down, 0},  {Qt::Key_Left, 1},  {Qt::Key_Up, 3}, {Qt::Key_Up, 3},
    };
    for (const Step& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(QApplication::focusWidget(), f.lblColor(s.swatch)) << s.key;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.back) << "the palette is one Tab stop";
    // Back into the palette: the swatch left last takes the focus.
    QTest::keyClick(f.back, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.lblColor(1));
}

TEST_F(Keyboard, EnterPicksTheDrawingColourAndShiftEnterTheBackground)
{
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool background;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Space", Qt::Key_Space, Qt::NoModifier, false},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true},
        {"context-menu key", Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Form1& f = showMain();
        activate(&f);
        EditorState& s = f.editor().state;
        s.selet = Colour::rgb(0, 0, 0);
        const Colour back = s.back;
        drawBar();
        const QImage drawn = surface().image();
        f.lblColor(8)->setFocus(Qt::TabFocusReason); // yellow
        QTest::keyClick(f.lblColor(8), c.key, c.modifiers);
        if (c.background) {
            EXPECT_EQ(s.back, Colour::rgb(255, 255, 0));
            EXPECT_EQ(s.selet, Colour::rgb(0, 0, 0));
            EXPECT_EQ(surface().image().pixel(2, 2), qRgb(255, 255, 0)) << "cleared to the background";
            EXPECT_FALSE(f.backgroundPickMode());
            f.und->trigger();
            EXPECT_TRUE(sameImage(surface().image(), drawn)) << "undo brings the drawing back";
        } else {
            EXPECT_EQ(s.selet, Colour::rgb(255, 255, 0));
            EXPECT_EQ(s.back, back);
            EXPECT_TRUE(sameImage(surface().image(), drawn));
        }
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Keyboard, TheToolChooserOpensFromTheSurfaceAndTakesArrowsAndEnter)
{
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier},
        {"context-menu key", Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
        // Each opening goes three entries further, down to the last.
        {"F1 again", Qt::Key_F1, Qt::NoModifier},
        {"F1 once more", Qt::Key_F1, Qt::NoModifier},
    };
    Form1& f = *main();
    for (const Case& c : openers) {
        SCOPED_TRACE(c.keys);
        activate(&f);
        f.picDraw->setFocus();
        QTest::keyClick(f.picDraw, c.key, c.modifiers);
        frmOptions1* tools = windows::loaded<frmOptions1>();
        ASSERT_NE(tools, nullptr);
        ASSERT_TRUE(tools->isVisible());
        activate(tools);
        // Top to bottom, with the tools they choose.
        const std::pair<ClickLabel*, int> entries[] = {
            {tools->Label6, 9}, {tools->Label2, 1}, {tools->Label3, 2},  {tools->Label4, 3},  {tools->Label5, 4},
            {tools->Label1, 8}, {tools->Label7, 10}, {tools->Label8, 11}, {tools->Label9, 12}, {tools->Label10, 13},
            {tools->Label11, 14},
        };
        // The first entry the first time; the one chosen last after that.
        const auto at = std::find_if(std::begin(entries), std::end(entries),
                                     [](const auto& e) { return e.first == QApplication::focusWidget(); });
        ASSERT_NE(at, std::end(entries)) << "no entry has the focus";
        if (&c == &openers[0]) {
            EXPECT_EQ(at->first, tools->Label6);
        }
        QTest::keyClick(at->first, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), (at + 1)->first);
        QTest::keyClick((at + 1)->first, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), (at + 2)->first);
        QTest::keyClick((at + 2)->first, Qt::Key_Return);
        EXPECT_EQ(f.editor().state.tool, (at + 2)->second);
        EXPECT_FALSE(tools->isVisible());
    }
    EXPECT_EQ(f.editor().state.tool, 14) << "the walk did not reach the last entry";
}

// Runs what the keys do inside an event loop standing for the program's:
// the program's end (exit 0) ends it. Returns the loop's code, or -1 when the
// keys did not end it.
int runUntilExit(const std::function<void()>& keys)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop, &keys] {
        keys();
        QTimer::singleShot(300, &loop, [&loop] { loop.exit(-1); });
    });
    const int code = loop.exec();
    if (code == 0) {
        // Ending the application's own loop once more clears the request,
        // so the loops of later tests run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    return code;
}

TEST_F(Keyboard, ConfirmationsAnswerYAndNAndStartOnNo)
{
    struct Case {
        const char* keys;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> sequence;
        bool yes;
    } cases[] = {
        {"N", {{Qt::Key_N, {}}}, false},
        {"Escape", {{Qt::Key_Escape, {}}}, false},
        {"Enter on the focus", {{Qt::Key_Return, {}}}, false},
        {"Space on the focus", {{Qt::Key_Space, {}}}, false},
        {"Tab, Enter", {{Qt::Key_Tab, {}}, {Qt::Key_Return, {}}}, true},
        {"Y", {{Qt::Key_Y, {}}}, true},
        {"Shift+Y", {{Qt::Key_Y, Qt::ShiftModifier}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto press = [&c](QWidget* w) {
            for (const auto& [key, mods] : c.sequence)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key, mods);
        };

        // New: "Yes" makes a new main window.
        Form1* before = main();
        before->ne->trigger();
        old* n = windows::loaded<old>();
        ASSERT_NE(n, nullptr);
        activate(n);
        EXPECT_EQ(QApplication::focusWidget(), n->Label3) << "the focus starts on No";
        press(n);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windows::loaded<old>(), nullptr);
        EXPECT_EQ(main() != before, c.yes);
        ASSERT_NE(main(), nullptr);
        if (main() != before) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
        }

        // Exit: "Yes" ends the program with status 0.
        main()->ext->trigger();
        Form3* e = windows::loaded<Form3>();
        ASSERT_NE(e, nullptr);
        activate(e);
        EXPECT_EQ(QApplication::focusWidget(), e->Label3);
        const int code = runUntilExit([&] { press(e); });
        EXPECT_EQ(code, c.yes ? 0 : -1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!c.yes) {
            EXPECT_EQ(windows::loaded<Form3>(), nullptr);
        }
        windows::unload<Form3>();
    }
}

TEST_F(Keyboard, ConfirmationsAreNamedForAssistiveTechnology)
{
    Form1& f = *main();
    f.ne->trigger();
    f.ext->trigger();
    EXPECT_EQ(accessible(windows::loaded<old>())->text(QAccessible::Name), "New picture");
    EXPECT_EQ(accessible(windows::loaded<Form3>())->text(QAccessible::Name), "Exit Pictra");
    EXPECT_EQ(accessible(windows::loaded<Form3>())->role(), QAccessible::Dialog);
    for (Confirmation* c : {static_cast<Confirmation*>(windows::loaded<old>()),
                            static_cast<Confirmation*>(windows::loaded<Form3>())}) {
        EXPECT_EQ(accessible(c->Label1)->role(), QAccessible::StaticText);
        EXPECT_EQ(accessible(c->Label1)->text(QAccessible::Name), "Are You Sure ?");
        EXPECT_EQ(accessible(c->Label2)->text(QAccessible::Name), "Yes");
        EXPECT_EQ(accessible(c->Label3)->text(QAccessible::Name), "No");
    }
}

// Enter in a field clicks "Apply", the window's only button, as in a dialog:
// a value it takes is applied and the window goes; text it refuses shows the
// same box as "Apply", and the window stays with the text.
TEST_F(Keyboard, EnterInAFieldClicksApply)
{
    Form1& f = *main();
    const auto custom = [&f]() -> QWidget* {
        f.customColours->trigger();
        return windows::loaded<Custom>();
    };
    const auto dimensions = [&f]() -> QWidget* {
        f.dimensions->trigger();
        return windows::loaded<frmOptions>();
    };
    const auto customApply = [](QWidget* w) -> ClickLabel* { return static_cast<Custom*>(w)->Label7; };
    const auto dimensionsApply = [](QWidget* w) -> ClickLabel* { return static_cast<frmOptions*>(w)->Label4; };
    const EditorState& state = f.editor().state;
    // Options takes a size only when both sides fit: the surface's own do.
    surface().setSize(6000, 5000);
    const struct {
        const char* field;
        std::function<QWidget*()> open;
        ClickLabel* (*apply)(QWidget*);
        QLineEdit* (*in)(QWidget*);
        int value;
        std::function<bool(int)> applied;
    } cases[] = {
        {"Red", custom, customApply, [](QWidget* w) -> QLineEdit* { return static_cast<Custom*>(w)->Text1; }, 200,
         [&state](int v) { return state.selet == Colour::rgb(v, 0, 0); }},
        {"Green", custom, customApply, [](QWidget* w) -> QLineEdit* { return static_cast<Custom*>(w)->Text2; }, 200,
         [&state](int v) { return state.selet == Colour::rgb(0, v, 0); }},
        {"Blue", custom, customApply, [](QWidget* w) -> QLineEdit* { return static_cast<Custom*>(w)->Text3; }, 200,
         [&state](int v) { return state.selet == Colour::rgb(0, 0, v); }},
        {"Width", dimensions, dimensionsApply,
         [](QWidget* w) -> QLineEdit* { return static_cast<frmOptions*>(w)->Text1; }, 3000,
         [](int v) { return surface().width() == v; }},
        {"Height", dimensions, dimensionsApply,
         [](QWidget* w) -> QLineEdit* { return static_cast<frmOptions*>(w)->Text2; }, 3000,
         [](int v) { return surface().height() == v; }},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enterKeys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                   {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "Enter" : "keypad Enter");
            const int value = c.value + 10 * k; // each key applies a value of its own
            const QPointer<QWidget> w = c.open();
            ASSERT_NE(w.data(), nullptr);
            activate(w);
            QLineEdit* field = c.in(w);
            field->setFocus();
            field->setText(QString::number(value));
            ASSERT_FALSE(c.applied(value));
            QTest::keyClick(field, enterKeys[k].first, enterKeys[k].second);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(c.applied(value));
            EXPECT_TRUE(w.isNull()) << "the window stayed";
        }

        const QPointer<QWidget> w = c.open();
        ASSERT_NE(w.data(), nullptr);
        activate(w);
        QLineEdit* field = c.in(w);
        field->setFocus();
        ModalAnswers answers;
        field->setText(QStringLiteral("abc"));
        answers.boxes.clear(); // Custom Colours checks the text as it is typed
        QTest::keyClick(field, Qt::Key_Return);
        QTest::mouseClick(c.apply(w), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(answers.boxes.size(), 2u) << "Enter and Apply show one box each";
        EXPECT_EQ(answers.boxes[0].title, "Error: 13");
        EXPECT_EQ(answers.boxes[0].title, answers.boxes[1].title);
        EXPECT_EQ(answers.boxes[0].text, answers.boxes[1].text);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(field->text(), "abc");
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Keyboard, EscapeClosesEveryWindowWithoutApplyingAnything)
{
    Form1& f = *main();
    const double width = surface().width();
    const Colour selet = f.editor().state.selet;
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        std::function<void(QWidget*)> change; // typed before Escape
        bool staysLoaded; // hidden, as its window manager's close leaves it
    };
    const Case cases[] = {
        {"custom colours", [&] { f.customColours->trigger(); return windows::loaded<Custom>(); },
         [](QWidget* w) { static_cast<Custom*>(w)->Text1->setText("200"); }, false},
        {"dimensions", [&] { f.dimensions->trigger(); return windows::loaded<frmOptions>(); },
         [](QWidget* w) { static_cast<frmOptions*>(w)->Text1->setText("3000"); }, false},
        {"tool chooser", [&] { f.tlbx->trigger(); return windows::loaded<frmOptions1>(); }, {}, true},
        {"about", [&] { f.abbot->trigger(); return windows::loaded<about>(); }, {}, false},
        {"preview", [&] { f.pw->trigger(); return windows::loaded<Pre>(); }, {}, false},
        {"circle settings", [&] { f.adscir->trigger(); return windows::loaded<Adv>(); }, {}, false},
        {"background effects", [&] { f.ads->trigger(); return windows::loaded<eaat>(); }, {}, false},
        {"signature", [&] { f.tts->trigger(); return windows::loaded<sintheeta>(); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Guarded: the windows that unload are gone after the deferred deletes.
        const QPointer<QWidget> w = c.open();
        ASSERT_NE(w.data(), nullptr);
        activate(w);
        if (c.change)
            c.change(w);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w && w->isVisible());
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(surface().width(), width);
        EXPECT_EQ(f.editor().state.selet, selet);
    }
    // The main window does not close on Escape.
    activate(&f);
    QTest::keyClick(f.picDraw, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(windows::loaded<Form3>(), nullptr);
}

TEST_F(Keyboard, ClosingTheExitConfirmationAnswersNo)
{
    drawBar();
    const QImage drawn = surface().image();
    main()->windowHandle()->close(); // Alt+F4 on the main window
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main(), nullptr);
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    e->windowHandle()->close(); // Alt+F4 again, on the confirmation
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<Form3>(), nullptr);
    ASSERT_NE(main(), nullptr) << "the main window comes back";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
    EXPECT_TRUE(sameImage(surface().image().copy(QRect(QPoint(), drawn.size())), drawn));
}

TEST_F(Keyboard, EnterClicksTheFocusedPushButtonAndTabLeavesTheSignatureText)
{
    Form1& f = *main();
    f.tts->trigger();
    sintheeta* s = windows::loaded<sintheeta>();
    ASSERT_NE(s, nullptr);
    activate(s);
    EXPECT_EQ(spokenName(s->Combo1), "Font");
    EXPECT_EQ(spokenName(s->Combo2), "Font size");
    EXPECT_EQ(spokenName(s->Check2), "Oblique");
    s->Text1->setFocus();
    QTest::keyClick(s->Text1, Qt::Key_Tab);
    EXPECT_EQ(s->Text1->toPlainText(), "Your Signature Here");
    EXPECT_EQ(QApplication::focusWidget(), s->Command1);
    QTest::keyClick(s->Command1, Qt::Key_Return); // "Ok"
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(f.editor().state.tool, 6);

    f.pw->trigger();
    Pre* p = windows::loaded<Pre>();
    ASSERT_NE(p, nullptr);
    activate(p);
    p->Command1->setFocus();
    QTest::keyClick(p->Command1, Qt::Key_Enter, Qt::KeypadModifier); // "Back"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<Pre>(), nullptr);
}

// Enter in the Signature's font boxes clicks "Ok" as in a dialog, after the
// box took what was typed; in its text Enter starts a new line.
TEST_F(Keyboard, EnterInTheSignaturesBoxesClicksOkAndInItsTextStartsALine)
{
    Form1& f = *main();
    for (const char* box : {"Combo1", "Combo2"}) {
        SCOPED_TRACE(box);
        f.editor().state.tool = 1;
        f.tts->trigger();
        sintheeta* s = windows::loaded<sintheeta>();
        ASSERT_NE(s, nullptr);
        activate(s);
        auto* combo = s->findChild<QComboBox*>(QLatin1String(box));
        combo->setFocus();
        const QString typed = combo == s->Combo1 ? QFontDatabase::families().value(0) : QStringLiteral("12");
        combo->setEditText(typed);
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(f.editor().state.tool, 6);
        if (combo == s->Combo1) {
            EXPECT_EQ(s->Text1->font().family(), typed);
        } else {
            EXPECT_EQ(s->Text1->font().pointSizeF(), 12);
        }
    }
    f.editor().state.tool = 1;
    f.tts->trigger();
    sintheeta* s = windows::loaded<sintheeta>();
    activate(s);
    s->Text1->setFocus();
    s->Text1->moveCursor(QTextCursor::End);
    QTest::keyClick(s->Text1, Qt::Key_Return);
    QTest::keyClicks(s->Text1, "Jo");
    EXPECT_EQ(s->Text1->toPlainText(), "Your Signature Here\nJo");
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(f.editor().state.tool, 1);
}

TEST_F(Keyboard, F10OpensTheFirstMenuAndMnemonicsReachTheNewEntries)
{
    Form1& f = *main();
    activate(&f);
    f.picDraw->setFocus();
    QTest::keyClick(f.picDraw, Qt::Key_F10);
    EXPECT_EQ(f.menuBar()->activeAction(), f.fil->menuAction());
    QTest::keyClick(f.menuBar(), Qt::Key_Escape);

    // Only the marks are added: the texts shown stay the same.
    for (QAction* a : {f.customColours, f.dimensions})
        EXPECT_EQ(a->shortcut(), QKeySequence()) << "no new shortcut beside the existing ones";
    EXPECT_EQ(f.customColours->text().remove('&'), "Custom Colours");
    EXPECT_EQ(f.dimensions->text().remove('&'), "Change Dimensions");
    f.customColours->trigger();
    EXPECT_TRUE(windows::loaded<Custom>() && windows::loaded<Custom>()->isVisible());
    f.dimensions->trigger();
    ASSERT_TRUE(windows::loaded<frmOptions>() && windows::loaded<frmOptions>()->isVisible());
    EXPECT_EQ(windows::loaded<frmOptions>()->Text1->text(), QString::number(int(surface().width())));
}

TEST(StretchLabels, StandAtTheirDesignPlaceWhereItShowsAndWithinReachElsewhere)
{
    const QRectF design5(18840, 11160, 615, 255);
    struct Case {
        const char* window;
        QRectF shown; // twips of the client area the screen shows
        QRectF label5;
    } cases[] = {
        {"tall enough", QRectF(0, 0, 20490, 11415), design5},
        {"a 768-pixel screen, maximised", QRectF(0, 0, 20490, 10890), QRectF(60, 10575, 615, 255)},
        {"just below the colour column", QRectF(0, 0, 20490, 10590), QRectF(60, 10275, 615, 255)},
        {"shorter than the colour column", QRectF(0, 0, 20490, 10500), QRectF(2040, 180, 615, 255)},
        {"too narrow", QRectF(0, 0, 20000, 12000), QRectF(60, 11685, 615, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const auto [place5, place6] = Form1::stretchLabelPlaces(c.shown);
        EXPECT_EQ(place5, c.label5);
        EXPECT_EQ(place6, c.label5.translated(720, 0));
        EXPECT_TRUE(c.shown.contains(place5.united(place6)));
    }
}

TEST_F(Keyboard, TheStretchLabelsCanBeClickedInAWindowTooShortForTheirPlace)
{
    Form1& f = *main();
    // Larger and smaller than the offscreen screen's 800 x 600 pixels.
    for (const QSize client : {QSize(1366, 700), QSize(780, 560), QSize(780, 400)}) {
        SCOPED_TRACE(client.height());
        f.showNormal();
        f.setGeometry(QRect(QPoint(0, 0), client + QSize(0, f.menuBar()->height())));
        QCoreApplication::processEvents();
        QWidget* area = f.centralWidget();
        const QRect shown = area->rect() & QRect(area->mapFromGlobal(f.screen()->availableGeometry().topLeft()),
                                                   f.screen()->availableGeometry().size());
        for (ClickLabel* l : {f.Label5, f.Label6}) {
            EXPECT_TRUE(shown.contains(l->geometry()));
            // Not under the surface, the sliders or the palette: a click reaches it.
            EXPECT_EQ(area->childAt(l->geometry().center()), l);
        }
        const double width = surface().width();
        QTest::mouseClick(f.Label5, Qt::LeftButton);
        EXPECT_EQ(surface().width(), width - 250);
    }
}

} // namespace

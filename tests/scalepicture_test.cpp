#include "windows/scalepicture.h"

#include "document/picturefile.h"
#include "extras/windows.h"
#include "modal.h"
#include "windows/frmoptions1.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace pictra;

namespace {
// Shown and active, as the program asks it.
struct ShownScale {
    explicit ShownScale(QSize current) : dialog(nullptr, current)
    {
        dialog.show();
        active = QTest::qWaitForWindowActive(&dialog);
    }
    ScalePicture dialog;
    bool active = false;
};

// Types into a field as a user does: all of it replaced, with the
// decimal point of the user's language.
void type(QAbstractSpinBox* box, const char* text)
{
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(text).replace(QLatin1Char('.'), box->locale().decimalPoint()));
}

enum Field { Percent, Width, Height };
QAbstractSpinBox* field(const ScalePicture& d, Field f)
{
    QAbstractSpinBox* const fields[] = {d.percentBox, d.widthBox, d.heightBox};
    return fields[f];
}

QPushButton* button(const ScalePicture& d, QDialogButtonBox::StandardButton which)
{
    return d.findChild<QDialogButtonBox*>()->button(which);
}
} // namespace

TEST(ScalePictureDialog, StartsAtTheCurrentSizeKeepingTheAspectWithSmoothEdges)
{
    ShownScale s(QSize(640, 480));
    ASSERT_TRUE(s.active);
    EXPECT_EQ(s.dialog.windowTitle(), "Scale");
    EXPECT_EQ(QApplication::focusWidget(), s.dialog.percentBox);
    EXPECT_EQ(s.dialog.percentBox->value(), 100);
    EXPECT_EQ(s.dialog.percentBox->text(), "100");
    EXPECT_EQ(s.dialog.widthBox->value(), 640);
    EXPECT_EQ(s.dialog.heightBox->value(), 480);
    EXPECT_TRUE(s.dialog.keepAspect->isChecked());
    EXPECT_TRUE(s.dialog.smoothEdges->isChecked());
    EXPECT_FALSE(s.dialog.hardEdges->isChecked());
}

// What one field typed into does to the others.
TEST(ScalePictureDialog, TheFieldsFollowEachOther)
{
    const struct {
        const char* name;
        QSize current;
        bool keepAspect;
        Field field;
        const char* typed;
        double percent;
        QSize size;
    } cases[] = {
        {"half", {640, 480}, true, Percent, "50", 50, {320, 240}},
        {"double", {640, 480}, true, Percent, "200", 200, {1280, 960}},
        {"a third, rounded", {100, 101}, true, Percent, "33.33", 33.33, {33, 34}},
        {"a fraction of a pixel is one", {50, 20}, true, Percent, "1", 1, {1, 1}},
        {"percent without the aspect: both sides still", {640, 480}, false, Percent, "25", 25, {160, 120}},
        {"width, aspect kept", {640, 480}, true, Width, "320", 50, {320, 240}},
        {"height, aspect kept", {640, 480}, true, Height, "100", 20.83, {133, 100}},
        {"width grows, height rounded", {3, 2}, true, Width, "1000", 33333.33, {1000, 667}},
        {"width of a tall picture", {2, 3}, true, Width, "1", 50, {1, 2}},
        {"width alone", {640, 480}, false, Width, "500", 100, {500, 480}},
        {"height alone", {640, 480}, false, Height, "10", 100, {640, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownScale s(c.current);
        ScalePicture& d = s.dialog;
        d.keepAspect->setChecked(c.keepAspect);
        type(field(d, c.field), c.typed);
        EXPECT_DOUBLE_EQ(d.percentBox->value(), c.percent);
        EXPECT_EQ(d.choice().size, c.size);
    }
}

TEST(ScalePictureDialog, KeepingTheAspectAgainMakesTheHeightFollowTheWidth)
{
    ShownScale s(QSize(640, 480));
    ScalePicture& d = s.dialog;
    d.keepAspect->setChecked(false);
    type(d.widthBox, "160");
    EXPECT_EQ(d.choice().size, QSize(160, 480));
    d.keepAspect->setChecked(true);
    EXPECT_EQ(d.choice().size, QSize(160, 120));
    EXPECT_DOUBLE_EQ(d.percentBox->value(), 25);
}

// Every size stays within 1 to MaxPictureSide a side; with the aspect kept,
// a side goes only as far as the other can follow.
TEST(ScalePictureDialog, SizesStayWithinTheLimits)
{
    const struct {
        const char* name;
        QSize current;
        bool keepAspect;
        Field field;
        double value; // set beyond what the field takes
        QSize size;
    } cases[] = {
        {"the largest percent", {640, 480}, true, Percent, 1e9, {MaxPictureSide, 12288}},
        {"the smallest percent of the largest picture", {MaxPictureSide, 50}, true, Percent, 0, {2, 1}},
        {"a wide picture's width", {640, 480}, true, Width, 1e9, {MaxPictureSide, 12288}},
        {"a tall picture's width", {100, 10000}, true, Width, 1e9, {163, 16300}},
        // 163.84 wide, as near as the width's own limit lets it be.
        {"a tall picture's height", {100, 10000}, true, Height, 1e9, {163, MaxPictureSide}},
        {"a wide picture's height", {10000, 100}, true, Height, 1e9, {16300, 163}},
        {"width alone", {100, 10000}, false, Width, 1e9, {MaxPictureSide, 10000}},
        {"height alone", {640, 480}, false, Height, 1e9, {640, MaxPictureSide}},
        {"no width under one", {640, 480}, false, Width, -5, {1, 480}},
        {"no height under one", {640, 480}, true, Height, 0, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScalePicture d(nullptr, c.current);
        d.keepAspect->setChecked(c.keepAspect);
        if (c.field == Percent)
            d.percentBox->setValue(c.value);
        else
            (c.field == Width ? d.widthBox : d.heightBox)->setValue(int(c.value));
        EXPECT_EQ(d.choice().size, c.size);
    }
    // Typed digits past the limit are refused as they come.
    ShownScale s(QSize(100, 10000));
    type(s.dialog.widthBox, "200");
    EXPECT_EQ(s.dialog.widthBox->value(), 20);
    EXPECT_EQ(s.dialog.heightBox->value(), 2000);
}

TEST(ScalePictureDialog, EnterIsOkAndEscapeCancels)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDialog::DialogCode result;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownScale s(QSize(640, 480));
        ASSERT_TRUE(s.active);
        QTest::keyClicks(QApplication::focusWidget(), "50");
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(s.dialog.result(), c.result);
        EXPECT_FALSE(s.dialog.isVisible());
        EXPECT_EQ(s.dialog.choice().size, QSize(320, 240));
    }
}

// The marked letters reach every control; a button's letter presses it
// (after the moment it shows pressed).
TEST(ScalePictureDialog, MarkedLettersReachEveryControl)
{
    ShownScale s(QSize(640, 480));
    ASSERT_TRUE(s.active);
    ScalePicture& d = s.dialog;
    const struct {
        Qt::Key key;
        QWidget* focused; // where the focus goes; nullptr for the window's end
        std::function<bool()> done;
    } cases[] = {
        {Qt::Key_W, d.widthBox, [] { return true; }},
        {Qt::Key_E, d.heightBox, [] { return true; }},
        {Qt::Key_P, d.percentBox, [] { return true; }},
        {Qt::Key_H, d.hardEdges, [&d] { return !d.choice().smooth; }},
        {Qt::Key_S, d.smoothEdges, [&d] { return d.choice().smooth; }},
        {Qt::Key_K, d.keepAspect, [&d] { return !d.keepAspect->isChecked(); }},
        {Qt::Key_C, nullptr, [&d] { return !d.isVisible(); }}, // wherever the focus is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        if (c.focused) {
            EXPECT_EQ(QApplication::focusWidget(), c.focused);
        }
        EXPECT_TRUE(QTest::qWaitFor(c.done, 2000));
    }
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(ScalePictureDialog, EveryControlHasItsRoleAndName)
{
    // As in the program, where a window is loaded before any question: the
    // program's own accessibility for its windows answers from then on.
    windows::load<frmOptions1>();
    ShownScale s(QSize(640, 480));
    ASSERT_TRUE(s.active);
    ScalePicture& d = s.dialog;
    const struct {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {&d, QAccessible::Dialog, "Scale"},
        {d.percentBox, QAccessible::SpinBox, "Percent"},
        {d.widthBox, QAccessible::SpinBox, "Width"},
        {d.heightBox, QAccessible::SpinBox, "Height"},
        {d.keepAspect, QAccessible::CheckBox, "Keep aspect ratio"},
        {d.smoothEdges, QAccessible::RadioButton, "Smooth edges"},
        {d.hardEdges, QAccessible::RadioButton, "Hard edges"},
        {button(d, QDialogButtonBox::Ok), QAccessible::Button, "Ok"},
        {button(d, QDialogButtonBox::Cancel), QAccessible::Button, "Cancel"},
    };
    QList<QWidget*> named;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        named << c.control;
    }
    windows::unload<frmOptions1>();
    // Nothing the keyboard reaches is left out (a spin box speaks for its text field).
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())) {
            EXPECT_TRUE(named.contains(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
}

TEST(ScalePictureDialog, AskGivesTheChoiceOrNothing)
{
    const struct {
        const char* name;
        std::function<void(QDialog&)> answer;
        std::optional<QSize> size;
        bool smooth;
    } cases[] = {
        {"Enter at once",
         [](QDialog& d) {
             if (QTest::qWaitForWindowActive(&d))
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             else
                 d.reject(); // never shown as a user sees it
         },
         QSize(640, 480), true},
        {"a width and hard edges",
         [](QDialog& d) {
             auto& s = static_cast<ScalePicture&>(d);
             type(s.widthBox, "64");
             QTest::mouseClick(s.hardEdges, Qt::LeftButton);
             QTest::mouseClick(button(s, QDialogButtonBox::Ok), Qt::LeftButton);
         },
         QSize(64, 48), false},
        {"Cancel", [](QDialog& d) { QTest::mouseClick(button(static_cast<ScalePicture&>(d), QDialogButtonBox::Cancel),
                                                       Qt::LeftButton); },
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswers answers;
        answers.dialogAnswers.push_back(c.answer);
        const std::optional<ScaleChoice> choice = ScalePicture::ask(nullptr, QSize(640, 480));
        EXPECT_EQ(answers.otherDialogs, QStringList{"Scale"});
        ASSERT_EQ(choice.has_value(), c.size.has_value());
        if (choice) {
            EXPECT_EQ(choice->size, *c.size);
            EXPECT_EQ(choice->smooth, c.smooth);
        }
    }
}

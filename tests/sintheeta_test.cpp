#include "editor_fixture.h"
#include "windows/tooltarget.h"

#include "extras/windows.h"
#include "editor/fonts.h"
#include "extras/artwork.h"
#include "editor/twips.h"
#include "windows/sintheeta.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace pictra;

namespace {
const QString Design = QStringLiteral("Your Signature Here");

QFont designFontWith(double points, bool bold = false, bool italic = false)
{
    return designFont(QStringLiteral("News Gothic MT"), points, bold, italic);
}

void closeByFrame(QWidget* w)
{
    w->windowHandle()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Picks a list entry the way a user does: open the list, click the entry.
void choose(QComboBox* box, const QString& entry)
{
    const int row = box->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex index = box->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(box->currentIndex(), row);
}

// Replaces the box's text in one step, as pasting over a selection does.
void paste(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(text);
}
} // namespace

// An editor wired to the window the way the main window does it.
class SignatureWindow : public EditorFixture {
protected:
    void SetUp() override
    {
        setToolTarget(&editor);
        editor.signatureSource = [] {
            if (auto* s = windows::loaded<sintheeta>())
                return s->signature();
            return Signature::design();
        };
        w = &windows::open<sintheeta>();
    }

    void TearDown() override
    {
        if (sintheeta* s = windows::loaded<sintheeta>())
            closeByFrame(s);
        releaseToolTarget(&editor);
    }

    void reopenFresh()
    {
        closeByFrame(w);
        w = &windows::open<sintheeta>();
    }

    // Stamps at (20, 30) on a white surface and compares with the reference.
    void expectStampIn(const QFont& font, const QString& text = Design)
    {
        surface.setPicture(QImage());
        state().tool = 6;
        click(LeftButton, 20, 30);
        EXPECT_EQ(surface.image(), renderedText(surface.pixelSize(), text, font, qRgb(0, 0, 0), {20, 30}));
    }

    QFont text1Font() const { return w->Text1->font(); }

    sintheeta* w = nullptr;
};

TEST_F(SignatureWindow, OkRightAfterOpeningSelectsTheStampWithTheDesignSignature)
{
    EXPECT_EQ(w->windowTitle(), "Signature");
    EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              applicationIconImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(w->Combo1->currentText(), "Selet your font");
    EXPECT_EQ(w->Combo2->currentText(), "8");
    EXPECT_EQ(w->Combo2->count(), 73);
    EXPECT_EQ(w->Combo2->itemText(72), "72");
    EXPECT_EQ(w->Combo1->count(), QFontDatabase::families().size());

    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(state().tool, 6);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(windows::loaded<sintheeta>(), w);
    const Signature s = editor.signature();
    EXPECT_EQ(s.text, Design);
    EXPECT_EQ(s.font.family(), "News Gothic MT");
    EXPECT_EQ(s.font.pointSizeF(), 8.25);
    EXPECT_FALSE(s.font.bold());
    EXPECT_FALSE(s.font.italic());
    expectStampIn(designFontWith(8.25));
}

TEST_F(SignatureWindow, StyleBoxesGiveTheMatchingStamps)
{
    struct Case {
        const char* name;
        std::vector<QCheckBox* sintheeta::*> clicks;
        bool bold;
        bool italic;
    } const cases[] = {
        {"none", {}, false, false},
        {"bold", {&sintheeta::Check1}, true, false},
        {"oblique", {&sintheeta::Check2}, false, true},
        {"oblique, then bold as well", {&sintheeta::Check2, &sintheeta::Check1}, true, true},
        {"bold ticked and cleared again", {&sintheeta::Check1, &sintheeta::Check2, &sintheeta::Check1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopenFresh();
        for (QCheckBox* sintheeta::*box : c.clicks)
            QTest::mouseClick(w->*box, Qt::LeftButton);
        EXPECT_EQ(text1Font().bold(), c.bold);
        EXPECT_EQ(text1Font().italic(), c.italic);
        expectStampIn(designFontWith(8.25, c.bold, c.italic));
    }
}

TEST(SignatureStyles, RenderDifferentlySoTheStampComparisonsCanTell)
{
    const QSize size(300, 40);
    QImage looks[4];
    for (int i = 0; i < 4; ++i)
        looks[i] = renderedText(size, Design, designFontWith(8.25, i & 1, i & 2), qRgb(0, 0, 0), {2, 2});
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(looks[i], looks[j]) << i << " " << j;
}

TEST_F(SignatureWindow, ChoosingAFontFromTheListShowsTextAndBoxInIt)
{
    choose(w->Combo1, "DejaVu Serif");
    EXPECT_EQ(w->Combo1->currentText(), "DejaVu Serif");
    EXPECT_EQ(text1Font().family(), "DejaVu Serif");
    EXPECT_EQ(w->Combo1->font().family(), "DejaVu Serif");
    EXPECT_EQ(text1Font().pointSizeF(), 8.25); // only the name changed
    expectStampIn(designFont("DejaVu Serif", 8.25));
}

TEST_F(SignatureWindow, TypingANameAppliesTheFamiliesItStartsWithoutARefusal)
{
    struct Case {
        QString typed;
        QString family;
    } const cases[] = {
        {"liberation serif", "Liberation Serif"}, // exact match, any case
        {"DejaVu Sans M", "DejaVu Sans Mono"},    // the family it starts
        {"nimbus ro", "Nimbus Roman [urw]"},   // the first in the list's order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        reopenFresh();
        QStringList seen;
        QObject::connect(w->Combo1, &QComboBox::editTextChanged, w, [&](const QString& t) { seen << t; });
        w->Combo1->lineEdit()->selectAll();
        QTest::keyClicks(w->Combo1->lineEdit(), c.typed);
        EXPECT_EQ(w->Combo1->currentText(), c.typed);
        EXPECT_FALSE(seen.contains("Please select your font"));
        EXPECT_EQ(seen.size(), c.typed.size()); // one change per letter
        EXPECT_EQ(text1Font().family(), c.family);
        EXPECT_EQ(w->Combo1->font().family(), c.family);
    }
}

TEST_F(SignatureWindow, RefusedFontNameShowsItsTextAndKeepsTheFont)
{
    choose(w->Combo1, "DejaVu Serif");
    for (const QString text : {"#nofont", "Liberation Sans Wide", "Please"}) {
        SCOPED_TRACE(text.toStdString());
        paste(w->Combo1, text);
        EXPECT_EQ(w->Combo1->currentText(), "Please select your font");
        EXPECT_EQ(text1Font().family(), "DejaVu Serif");
        EXPECT_EQ(w->Combo1->font().family(), "DejaVu Serif");
    }
    // Typed letter by letter, the first refused letter already refuses.
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1->lineEdit(), "#x");
    EXPECT_EQ(w->Combo1->currentText(), "Please select your font");
    // An emptied box is where a new name gets typed: neither applied nor refused.
    paste(w->Combo1, "");
    EXPECT_EQ(w->Combo1->currentText(), "");
    EXPECT_EQ(text1Font().family(), "DejaVu Serif");
}

TEST_F(SignatureWindow, SizeBoxAppliesSizesAndRefusesTheRest)
{
    struct Case {
        QString text;
        double applied; // 0: refused, 10 stays
    } const cases[] = {
        {"24", 24},     {"12.5", 12.5}, {" 72 ", 72}, {"100", 100}, {"abc", 0},
        {"", 0},        {"0", 0},       {"-3", 0},    {"150", 0},   {"1e9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        paste(w->Combo2, "10");
        ASSERT_EQ(text1Font().pointSizeF(), 10);
        paste(w->Combo2, c.text);
        if (c.applied > 0) {
            EXPECT_EQ(w->Combo2->currentText(), c.text);
            EXPECT_EQ(text1Font().pointSizeF(), c.applied);
        } else {
            EXPECT_EQ(w->Combo2->currentText(), "Not Valid");
            EXPECT_EQ(text1Font().pointSizeF(), 10);
        }
    }
}

TEST_F(SignatureWindow, TheLargestAcceptedSizeStillShowsALineInTheTextField)
{
    double largest = 0;
    for (int size = 1; size <= 300; ++size) {
        paste(w->Combo2, QString::number(size));
        if (w->Combo2->currentText() != "Not Valid")
            largest = size;
    }
    ASSERT_GT(largest, 72); // the whole list is accepted
    QFont f = designFontWith(largest);
    const int inside = w->Text1->viewport()->height() - 2 * int(w->Text1->document()->documentMargin());
    EXPECT_LE(QFontMetrics(f, w->Text1).height(), inside);
    f.setPointSizeF(largest + 1);
    EXPECT_GT(QFontMetrics(f, w->Text1).height(), inside);
}

TEST_F(SignatureWindow, ChoosingSizesFromTheList)
{
    choose(w->Combo2, "24");
    EXPECT_EQ(text1Font().pointSizeF(), 24);
    expectStampIn(designFontWith(24));
    choose(w->Combo2, "0");
    EXPECT_EQ(w->Combo2->currentText(), "Not Valid");
    EXPECT_EQ(text1Font().pointSizeF(), 24);
}

TEST_F(SignatureWindow, ClickIntoTheTextEmptiesItEveryTime)
{
    QWidget* field = w->Text1->viewport();
    QTest::mouseClick(field, Qt::LeftButton, {}, {40, 20});
    EXPECT_EQ(w->Text1->toPlainText(), "");
    for (const char* typed : {"Ann", "Bob"}) {
        QTest::keyClicks(w->Text1, typed);
        ASSERT_EQ(w->Text1->toPlainText(), typed);
        QTest::mouseClick(field, Qt::LeftButton, {}, {40, 20});
        EXPECT_EQ(w->Text1->toPlainText(), "");
    }
    QTest::keyClicks(w->Text1, "Cy");
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QTest::keyClicks(w->Text1, "Do");
    EXPECT_EQ(editor.signature().text, "Cy\nDo");
}

TEST_F(SignatureWindow, ClosingByTheFrameUnloadsItAndBringsTheDesignBack)
{
    choose(w->Combo1, "DejaVu Serif");
    choose(w->Combo2, "24");
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    QTest::mouseClick(w->Text1->viewport(), Qt::LeftButton, {}, {40, 20});
    QTest::keyClicks(w->Text1, "Zed");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    expectStampIn(designFont("DejaVu Serif", 24, true), "Zed"); // hidden, still in force

    windows::open<sintheeta>();
    closeByFrame(w);
    EXPECT_EQ(windows::loaded<sintheeta>(), nullptr);
    expectStampIn(designFontWith(8.25));

    w = &windows::open<sintheeta>();
    EXPECT_EQ(w->Text1->toPlainText(), Design);
    EXPECT_EQ(w->Combo1->currentText(), "Selet your font");
    EXPECT_EQ(w->Combo2->currentText(), "8");
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(text1Font(), designFontWith(8.25));
}

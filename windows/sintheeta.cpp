#include "windows/sintheeta.h"

#include "extras/design.h"
#include "editor/errors.h"
#include "editor/fonts.h"
#include "extras/artwork.h"
#include "editor/numbers.h"
#include "extras/windows.h"
#include "windows/tooltarget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pictra {

namespace {
const QString FontRefused = QStringLiteral("Please select your font");
const QString SizeRefused = QStringLiteral("Not Valid");

QLabel* makeCaption(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                    const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    placeTwips(l, left, top, width, 255);
    return l;
}

QComboBox* makeCombo(QWidget* parent, const char* name, double left, double width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Typed text stays typed text: no completion, and Enter adds nothing to the list.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(c, left, 600, width, 360);
    return c;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, double left)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    placeTwips(c, left, 600, 255, 255);
    return c;
}

// Font names are refused only when they cannot be the start of an installed
// family, so a name can be typed letter by letter.
QString familyFor(const QString& typed, const QComboBox* list)
{
    QString first;
    for (int i = 0; i < list->count(); ++i) {
        const QString family = list->itemText(i);
        if (family.compare(typed, Qt::CaseInsensitive) == 0)
            return family;
        if (first.isEmpty() && family.startsWith(typed, Qt::CaseInsensitive))
            first = family;
    }
    return first;
}
} // namespace

sintheeta::sintheeta(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sintheeta"));
    setWindowTitle(QStringLiteral("Signature"));
    setWindowIcon(applicationIcon());
    const QFont windowFont = designFont(QStringLiteral("News Gothic MT"), 8.25);
    setFont(windowFont);
    resize(twipsToPixel(15150), twipsToPixel(4500));

    Label1 = makeCaption(this, "Label1", QStringLiteral("Select Style"), 120, 120, 2175, windowFont);
    Combo1 = makeCombo(this, "Combo1", 120, 3975);
    Combo2 = makeCombo(this, "Combo2", 4200, 1335);
    Label2 = makeCaption(this, "Label2", QStringLiteral("Bold"), 5880, 600, 495,
                         designFont(QStringLiteral("News Gothic MT"), 8.25, true));
    Check1 = makeCheck(this, "Check1", 6480);
    Label3 = makeCaption(this, "Label3", QStringLiteral("Oblique"), 6960, 600, 855,
                         designFont(QStringLiteral("News Gothic MT"), 8.25, false, true));
    Check2 = makeCheck(this, "Check2", 8040);
    Text1 = new QPlainTextEdit(QStringLiteral("Your Signature Here"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 120, 1080, 14775, 2775);
    Text1->viewport()->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 120, 3960, 1695, 375);
    // On Linux the bus names a combo box by its text; a screen reader says
    // the name of the label that stands for it.
    for (const auto& [combo, name] : {std::pair{Combo1, QStringLiteral("Font")}, {Combo2, QStringLiteral("Font size")}}) {
        combo->setAccessibleName(name);
        auto* label = new QLabel(name, this);
        label->setBuddy(combo);
        label->hide();
    }
    Check1->setAccessibleName(Label2->text());
    Check2->setAccessibleName(Label3->text());
    Text1->setAccessibleName(QStringLiteral("Signature text"));
    // Tab leaves the text for the next control instead of typing a tab.
    Text1->setTabChangesFocus(true);
    // Enter in a box clicks "Ok"; in the text it starts a new line.
    windows::enterClicks(Command1, {Combo1->lineEdit(), Combo2->lineEdit()});

    Form_Load();

    // Connected only now: the initial box texts are not applied to Text1.
    connect(Combo1, &QComboBox::editTextChanged, this, &sintheeta::Combo1_Change);
    connect(Combo1, &QComboBox::activated, this, &sintheeta::Combo1_Click);
    connect(Combo2, &QComboBox::editTextChanged, this, &sintheeta::Combo2_Change);
    connect(Combo2, &QComboBox::activated, this, &sintheeta::Combo2_Click);
    connect(Check1, &QCheckBox::toggled, this, &sintheeta::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &sintheeta::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &sintheeta::Command1_Click);
}

Signature sintheeta::signature() const
{
    return {Text1->toPlainText(), Text1->font()};
}

void sintheeta::Form_Load()
{
    Combo1->addItems(QFontDatabase::families());
    Combo1->setEditText(QStringLiteral("Selet your font"));
    for (int size = 0; size <= 72; ++size)
        Combo2->addItem(QString::number(size));
    Combo2->setEditText(QStringLiteral("8"));
}

void sintheeta::Combo1_Change()
{
    const QString typed = Combo1->currentText();
    // A box emptied to type a new name is neither applied nor refused.
    if (typed.isEmpty())
        return;
    const QString family = familyFor(typed, Combo1);
    if (family.isEmpty()) {
        // Changes the box, which runs this once more on the refusal text; a
        // second refusal puts the same text back, which is no change.
        Combo1->setEditText(FontRefused);
        return;
    }
    QFont f = Text1->font();
    f.setFamily(family);
    Text1->setFont(f);
    QFont own = Combo1->font();
    own.setFamily(family);
    Combo1->setFont(own);
}

void sintheeta::Combo1_Click()
{
    Combo1_Change();
}

bool sintheeta::fitsOneLine(double pointSize) const
{
    const double inside = Text1->contentsRect().height() - 2 * Text1->document()->documentMargin();
    // An em taller than the field never fits; checked first because the font
    // engine cannot measure absurd sizes.
    if (pointSize * Text1->logicalDpiY() / 72.0 > inside)
        return false;
    QFont f = Text1->font();
    f.setPointSizeF(pointSize);
    return QFontMetricsF(f, Text1).height() <= inside;
}

void sintheeta::Combo2_Change()
{
    double size = 0;
    bool valid = true;
    try {
        size = parseNumber(Combo2->currentText());
    } catch (const AppError&) {
        valid = false;
    }
    if (!valid || !(size > 0) || !fitsOneLine(size)) {
        Combo2->setEditText(SizeRefused); // runs this once more, as above
        return;
    }
    QFont f = Text1->font();
    f.setPointSizeF(size);
    Text1->setFont(f);
}

void sintheeta::Combo2_Click()
{
    Combo2_Change();
}

void sintheeta::applyStyles()
{
    QFont f = Text1->font();
    f.setBold(Check1->isChecked());
    f.setItalic(Check2->isChecked());
    Text1->setFont(f);
}

void sintheeta::Check1_Click()
{
    applyStyles();
}

void sintheeta::Check2_Click()
{
    applyStyles();
}

void sintheeta::Text1_Click()
{
    Text1->clear();
}

void sintheeta::Command1_Click()
{
    selectTool(6);
    hide();
}

bool sintheeta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Text1->viewport()->rect().contains(mouse->position().toPoint()))
            Text1_Click();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pictra

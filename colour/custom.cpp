#include "colour/custom.h"

#include "extras/errortrap.h"
#include "colour/palette.h"
#include "editor/errors.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/flatfield.h"
#include "extras/windows.h"

#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace pictra {

namespace {
const QString NewsGothic = QStringLiteral("News Gothic MT");

ClickLabel* caption(QWidget* parent, const char* name, const QString& text, const QRectF& place, double points)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::MenuText);
    l->setFont(designFont(NewsGothic, points));
    placeTwips(l, place);
    return l;
}

QScrollBar* bar(QWidget* parent, const char* name, double top)
{
    auto* b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, 255);
    b->setSingleStep(1);
    b->setPageStep(1);
    placeTwips(b, 1440, top, 2655, 255);
    return b;
}

FlatField* field(QWidget* parent, const char* name, double top)
{
    auto* f = new FlatField(QStringLiteral("0"), parent);
    f->setObjectName(QLatin1String(name));
    f->setAlignment(Qt::AlignCenter);
    f->setBackColor(SystemColour::MenuBar);
    f->setForeColor(SystemColour::MenuText);
    f->setFont(designFont(NewsGothic, 9.75));
    placeTwips(f, 4320, top, 1215, 360);
    return f;
}

// A shade component: nearest whole, halves to even; above 255 counts as 255.
int shade(double v)
{
    return int(std::clamp(roundHalfEven(v), 0.0, 255.0));
}
} // namespace

Custom::Custom(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Label1(caption(this, "Label1", QStringLiteral("Make Your Colour"), QRectF(120, 120, 2895, 495), 14.25)),
      Label2(caption(this, "Label2", QStringLiteral("Red"), QRectF(240, 720, 1095, 495), 9.75)),
      Label3(caption(this, "Label3", QStringLiteral("Green"), QRectF(240, 1200, 1095, 495), 9.75)),
      Label4(caption(this, "Label4", QStringLiteral("Blue"), QRectF(240, 1680, 1095, 495), 9.75)),
      red(bar(this, "red", 720)),
      green(bar(this, "green", 1200)),
      blue(bar(this, "blue", 1680)),
      Text1(field(this, "Text1", 720)),
      Text2(field(this, "Text2", 1200)),
      Text3(field(this, "Text3", 1680)),
      Label5(new ClickLabel(this)),
      Label7(caption(this, "Label7", QStringLiteral("Apply"), QRectF(4440, 2280, 1095, 495), 14.25))
{
    setObjectName(QStringLiteral("Custom"));
    setWindowTitle(QStringLiteral("Custom Colours"));
    setWindowIcon(applicationIcon());
    setFont(designFont(NewsGothic, 15.75));
    QPalette p = palette();
    p.setColor(QPalette::Window, SystemColour::MenuBar.toQColor());
    setPalette(p);
    setAutoFillBackground(true);

    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setBackColor(SystemColour::ButtonFace);
    placeTwips(Label5, 240, 2280, 2775, 1575);

    connect(red, &QScrollBar::valueChanged, this, &Custom::red_Change);
    connect(green, &QScrollBar::valueChanged, this, &Custom::green_Change);
    connect(blue, &QScrollBar::valueChanged, this, &Custom::blue_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Custom::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Custom::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &Custom::Text3_Change);
    connect(Label7, &ClickLabel::clicked, this, &Custom::Label7_Click);

    // Each colour's scroll bar and field carry its caption's name; Tab walks
    // them colour by colour, then "Apply".
    const std::pair<QScrollBar*, FlatField*> rows[] = {{red, Text1}, {green, Text2}, {blue, Text3}};
    const ClickLabel* captions[] = {Label2, Label3, Label4};
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        auto [b, f] = rows[i];
        b->setFocusPolicy(Qt::TabFocus);
        b->setAccessibleName(captions[i]->text());
        f->setAccessibleName(captions[i]->text());
        if (previous)
            setTabOrder(previous, b);
        setTabOrder(b, f);
        previous = f;
    }
    Label7->setButton(true);
    setTabOrder(previous, Label7);
    windows::enterClicks(Label7, {Text1, Text2, Text3});
    Label5->setAccessibleName(QStringLiteral("Mixed colour"));
    Label5->setDescribesColour(true);

    // A fixed dialog, centred on the screen.
    setFixedClientTwips(this, 5760, 4110);
    centreOnScreen(this);
}

void Custom::setTarget(ColourPalette* palette)
{
    m_target = palette;
}

void Custom::barMoved(QScrollBar* bar, FlatField* text)
{
    text->setText(QString::number(bar->value()));
}

void Custom::red_Change()
{
    barMoved(red, Text1);
}

void Custom::green_Change()
{
    barMoved(green, Text2);
}

void Custom::blue_Change()
{
    barMoved(blue, Text3);
}

void Custom::Text1_Change()
{
    textChanged(0);
}

void Custom::Text2_Change()
{
    textChanged(1);
}

void Custom::Text3_Change()
{
    textChanged(2);
}

void Custom::textChanged(int component)
{
    const FlatField* texts[] = {Text1, Text2, Text3};
    QScrollBar* bars[] = {red, green, blue};
    // Each step under the trap; after the box the next step runs, and a
    // component that could not be read counts as 0.
    double v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        try {
            v[k] = roundDown(parseNumber(texts[k]->text()));
        } catch (const AppError& e) {
            showErrorTrap(this, e);
        }
    }
    try {
        const double own = v[component];
        if (own < -32768 || own > 32767)
            throw AppError(AppError::Overflow);
        if (own < 0 || own > 255)
            throw AppError(AppError::InvalidPropertyValue);
        // A new value writes itself back into the text: the nested reaction.
        bars[component]->setValue(int(own));
    } catch (const AppError& e) {
        showErrorTrap(this, e);
    }
    if (std::all_of(std::begin(v), std::end(v), [](double c) { return c >= 0 && c <= 255; }))
        Label5->setBackColor(Colour::rgb(int(v[0]), int(v[1]), int(v[2])));
}

void Custom::Label7_Click()
{
    // The shades read the texts as they stand; a text that is not a number
    // shows the box and leaves everything as it was.
    double t[3];
    const FlatField* texts[] = {Text1, Text2, Text3};
    for (int k = 0; k < 3; ++k) {
        try {
            t[k] = parseNumber(texts[k]->text());
        } catch (const AppError& e) {
            showErrorTrap(this, e);
            return;
        }
    }
    std::optional<Colour> lighter;
    std::optional<Colour> darker;
    if (t[0] < 240 && t[1] < 240 && t[2] < 240)
        lighter = Colour::rgb(shade(t[0] + 10), shade(t[1] + 10), shade(t[2] + 10));
    if (t[0] > 10 && t[1] > 20 && t[2] > 10)
        darker = Colour::rgb(shade(t[0] - 10), shade(t[1] - 10), shade(t[2] - 10));
    if (m_target) {
        m_target->applyCustom(Label5->backColor(), lighter ? &*lighter : nullptr, darker ? &*darker : nullptr);
        if (auto* main = qobject_cast<QWidget*>(m_target->parent())) {
            main->raise();
            main->activateWindow();
        }
    }
    close();
}

} // namespace pictra

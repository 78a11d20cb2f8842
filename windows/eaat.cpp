#include "windows/eaat.h"

#include "editor/colour.h"
#include "editor/editor.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "extras/artwork.h"
#include "extras/design.h"
#include "tools/effects.h"
#include "windows/tooltarget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace pictra {

namespace {
QSlider* makeSlider(QWidget* parent, const char* name, double top)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 255);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setTickPosition(QSlider::TicksBelow);
    placeTwips(s, 120, top, 3975, 375);
    return s;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRectF& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    placeTwips(b, place);
    return b;
}

void fill(QFrame* shape, Colour c)
{
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, c.toQColor());
    shape->setPalette(p);
}

// A solid rectangle without outline.
QFrame* makeShape(QWidget* parent, const char* name, const QRectF& place, Colour colour)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    fill(f, colour);
    placeTwips(f, place);
    return f;
}

QLabel* makeHidden(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}

effects::Channels stored(const QLabel* r, const QLabel* g, const QLabel* b)
{
    return {roundWhole(parseNumber(r->text())), roundWhole(parseNumber(g->text())),
            roundWhole(parseNumber(b->text()))};
}
} // namespace

eaat::eaat(QWidget* parent)
    : QWidget(parent),
      Slider1(makeSlider(this, "Slider1", 360)),
      Slider2(makeSlider(this, "Slider2", 960)),
      Slider3(makeSlider(this, "Slider3", 1560)),
      Shape3(makeShape(this, "Shape3", QRectF(4560, 480, 2175, 615), Colour::rgb(0, 0, 0))),
      Command5(makeButton(this, "Command5", QStringLiteral("Mimic Oil paper"), QRectF(4440, 1320, 2415, 375))),
      Command1(makeButton(this, "Command1", QStringLiteral("Set Color 1"), QRectF(600, 2640, 1335, 375))),
      Command2(makeButton(this, "Command2", QStringLiteral("Set Color 2"), QRectF(2280, 2640, 1335, 375))),
      Shape1(makeShape(this, "Shape1", QRectF(240, 3240, 1815, 615), Colour::rgb(0, 0, 0))),
      Shape2(makeShape(this, "Shape2", QRectF(2160, 3240, 1815, 615), Colour::rgb(0, 0, 0))),
      Command3(makeButton(this, "Command3", QStringLiteral("Apply Vertical Gradient"),
                          QRectF(4440, 2880, 2415, 375))),
      Command4(makeButton(this, "Command4", QStringLiteral("Apply Stripes"), QRectF(4440, 3480, 2415, 375))),
      // A one-pixel vertical line from 480 to 4440 twips.
      Line1(makeShape(this, "Line1", QRectF(4200, 480, 15, 3960), SystemColour::ScrollBar)),
      Label1(makeHidden(this, "Label1")),
      Label2(makeHidden(this, "Label2")),
      Label3(makeHidden(this, "Label3")),
      Label4(makeHidden(this, "Label4")),
      Label5(makeHidden(this, "Label5")),
      Label6(makeHidden(this, "Label6"))
{
    setObjectName(QStringLiteral("eaat"));
    setWindowTitle(QStringLiteral("Advanced Background"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    resize(twipsToPixel(7170), twipsToPixel(4515));
    // The start value of each effect's row counter.
    Command3->setProperty("tag", QStringLiteral("1"));
    Command4->setProperty("tag", QStringLiteral("0"));
    Command5->setProperty("tag", QStringLiteral("0"));

    connect(Slider1, &QSlider::valueChanged, this, &eaat::Slider1_Change);
    connect(Slider2, &QSlider::valueChanged, this, &eaat::Slider2_Change);
    connect(Slider3, &QSlider::valueChanged, this, &eaat::Slider3_Change);
    connect(Command1, &QPushButton::clicked, this, &eaat::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &eaat::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &eaat::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &eaat::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &eaat::Command5_Click);
}

void eaat::Slider1_Change()
{
    fill(Shape3, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void eaat::Slider2_Change()
{
    Slider1_Change();
}

void eaat::Slider3_Change()
{
    Slider1_Change();
}

void eaat::storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch)
{
    r->setText(QString::number(Slider1->value()));
    g->setText(QString::number(Slider2->value()));
    b->setText(QString::number(Slider3->value()));
    fill(swatch, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void eaat::Command1_Click()
{
    storeMix(Label1, Label2, Label3, Shape1);
}

void eaat::Command2_Click()
{
    storeMix(Label4, Label5, Label6, Shape2);
}

template <class Effect>
void eaat::apply(Effect&& effect)
{
    if (Editor* e = toolTarget()) {
        // The effect replaces the whole picture: keep it for undo first.
        e->takeUndoSnapshot();
        effect(e->surface);
    }
    close();
}

void eaat::Command3_Click()
{
    const auto c1 = stored(Label1, Label2, Label3);
    const auto c2 = stored(Label4, Label5, Label6);
    apply([&](Surface& s) { effects::verticalGradient(s, c1, c2); });
}

void eaat::Command4_Click()
{
    const auto c1 = stored(Label1, Label2, Label3);
    const auto c2 = stored(Label4, Label5, Label6);
    apply([&](Surface& s) { effects::stripes(s, c1, c2); });
}

void eaat::Command5_Click()
{
    apply([](Surface& s) { effects::oilPaper(s); });
}

} // namespace pictra

#include "windows/adv.h"

#include "extras/design.h"
#include "editor/colour.h"
#include "editor/fonts.h"
#include "extras/artwork.h"
#include "editor/numbers.h"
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
    placeTwips(s, 240, top, 3975, 375);
    return s;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, double left, double top)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    placeTwips(b, left, top, 1335, 375);
    return b;
}

void fill(QFrame* shape, Colour c)
{
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, c.toQColor());
    shape->setPalette(p);
}

// A solid rectangle without outline, black until set.
QFrame* makeShape(QWidget* parent, const char* name, double left, double top)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    fill(f, Colour::rgb(0, 0, 0));
    placeTwips(f, left, top, 1815, 615);
    return f;
}

QLabel* makeHidden(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}
} // namespace

Adv::Adv(QWidget* parent)
    : QWidget(parent),
      Slider1(makeSlider(this, "Slider1", 600)),
      Slider2(makeSlider(this, "Slider2", 1200)),
      Slider3(makeSlider(this, "Slider3", 1800)),
      Command1(makeButton(this, "Command1", QStringLiteral("Set Color 1"), 720, 2400)),
      Command2(makeButton(this, "Command2", QStringLiteral("Set Color 2"), 2400, 2400)),
      Shape1(makeShape(this, "Shape1", 360, 3000)),
      Shape2(makeShape(this, "Shape2", 2280, 3000)),
      Shape3(makeShape(this, "Shape3", 1320, 3960)),
      Command3(makeButton(this, "Command3", QStringLiteral("Ok"), 1560, 4800)),
      Label1(makeHidden(this, "Label1")),
      Label2(makeHidden(this, "Label2")),
      Label3(makeHidden(this, "Label3")),
      Label4(makeHidden(this, "Label4")),
      Label5(makeHidden(this, "Label5")),
      Label6(makeHidden(this, "Label6"))
{
    setObjectName(QStringLiteral("Adv"));
    setWindowTitle(QStringLiteral("Advanced Circle Tool"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    resize(twipsToPixel(4485), twipsToPixel(5685));

    connect(Slider1, &QSlider::valueChanged, this, &Adv::Slider1_Change);
    connect(Slider2, &QSlider::valueChanged, this, &Adv::Slider2_Change);
    connect(Slider3, &QSlider::valueChanged, this, &Adv::Slider3_Change);
    connect(Command1, &QPushButton::clicked, this, &Adv::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Adv::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Adv::Command3_Click);
}

DiscColours Adv::colours() const
{
    DiscColours c;
    const QLabel* rim[] = {Label1, Label2, Label3};
    const QLabel* centre[] = {Label4, Label5, Label6};
    for (int k = 0; k < 3; ++k) {
        c.colour1[k] = parseNumber(rim[k]->text());
        c.colour2[k] = parseNumber(centre[k]->text());
    }
    return c;
}

void Adv::Slider1_Change()
{
    fill(Shape3, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void Adv::Slider2_Change()
{
    Slider1_Change();
}

void Adv::Slider3_Change()
{
    Slider1_Change();
}

void Adv::storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch)
{
    r->setText(QString::number(Slider1->value()));
    g->setText(QString::number(Slider2->value()));
    b->setText(QString::number(Slider3->value()));
    fill(swatch, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void Adv::Command1_Click()
{
    storeMix(Label1, Label2, Label3, Shape1);
}

void Adv::Command2_Click()
{
    storeMix(Label4, Label5, Label6, Shape2);
}

void Adv::Command3_Click()
{
    selectTool(5);
    hide();
}

} // namespace pictra

#include "windows/colourmixer.h"

#include "editor/fonts.h"
#include "extras/design.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace pictra {

namespace {
QSlider* makeSlider(QWidget* parent, const char* name, double left, double top)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 255);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setTickPosition(QSlider::TicksBelow);
    placeTwips(s, left, top, 3975, 375);
    return s;
}

void fill(QFrame* shape, Colour c)
{
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, c.toQColor());
    shape->setPalette(p);
}
} // namespace

ColourMixer::ColourMixer(const Design& d, QWidget* parent)
    : QWidget(parent),
      Slider1(makeSlider(this, "Slider1", d.sliderLeft, d.sliderTops[0])),
      Slider2(makeSlider(this, "Slider2", d.sliderLeft, d.sliderTops[1])),
      Slider3(makeSlider(this, "Slider3", d.sliderLeft, d.sliderTops[2])),
      Shape3(makeShape("Shape3", d.shape3, Colour::rgb(0, 0, 0))),
      Command1(makeButton("Command1", QStringLiteral("Set Color 1"), d.command1)),
      Command2(makeButton("Command2", QStringLiteral("Set Color 2"), d.command2)),
      Shape1(makeShape("Shape1", d.shape1, Colour::rgb(0, 0, 0))),
      Shape2(makeShape("Shape2", d.shape2, Colour::rgb(0, 0, 0))),
      Label1(hiddenField(this, "Label1")),
      Label2(hiddenField(this, "Label2")),
      Label3(hiddenField(this, "Label3")),
      Label4(hiddenField(this, "Label4")),
      Label5(hiddenField(this, "Label5")),
      Label6(hiddenField(this, "Label6"))
{
    Slider1->setAccessibleName(QStringLiteral("Red"));
    Slider2->setAccessibleName(QStringLiteral("Green"));
    Slider3->setAccessibleName(QStringLiteral("Blue"));
    connect(Slider1, &QSlider::valueChanged, this, &ColourMixer::Slider1_Change);
    connect(Slider2, &QSlider::valueChanged, this, &ColourMixer::Slider2_Change);
    connect(Slider3, &QSlider::valueChanged, this, &ColourMixer::Slider3_Change);
    connect(Command1, &QPushButton::clicked, this, &ColourMixer::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ColourMixer::Command2_Click);
}

QPushButton* ColourMixer::makeButton(const char* name, const QString& text, const QRectF& place)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setFont(designFont(QStringLiteral("News Gothic MT"), 8.25));
    placeTwips(b, place);
    return b;
}

QFrame* ColourMixer::makeShape(const char* name, const QRectF& place, Colour colour)
{
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    fill(f, colour);
    placeTwips(f, place);
    return f;
}

void ColourMixer::Slider1_Change()
{
    fill(Shape3, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void ColourMixer::Slider2_Change()
{
    Slider1_Change();
}

void ColourMixer::Slider3_Change()
{
    Slider1_Change();
}

void ColourMixer::storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch)
{
    r->setText(QString::number(Slider1->value()));
    g->setText(QString::number(Slider2->value()));
    b->setText(QString::number(Slider3->value()));
    fill(swatch, Colour::rgb(Slider1->value(), Slider2->value(), Slider3->value()));
}

void ColourMixer::Command1_Click()
{
    storeMix(Label1, Label2, Label3, Shape1);
}

void ColourMixer::Command2_Click()
{
    storeMix(Label4, Label5, Label6, Shape2);
}

} // namespace pictra

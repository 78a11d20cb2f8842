#include "extras/about.h"

#include "editor/fonts.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/shape.h"

#include <QRandomGenerator>
#include <QTimer>

namespace pictra {

namespace {
ClickLabel* caption(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                    double height, double points, Qt::Alignment alignment)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(SystemColour::ButtonText);
    l->setAlignment(alignment);
    l->setFont(designFont(QStringLiteral("News Gothic MT"), points));
    placeTwips(l, left, top, width, height);
    return l;
}

QTimer* timer(QObject* parent, const char* name, bool running)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(250);
    if (running)
        t->start();
    return t;
}

// A run of blanks wide enough that the second role wraps onto its own line.
const QString Gap = QString(200, QLatin1Char(' '));
} // namespace

about::about(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_random([] { return QRandomGenerator::global()->generateDouble(); })
{
    setObjectName(QStringLiteral("about"));
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("News Gothic MT"), 9.75));

    Shape1 = new Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFilled(true);
    Shape1->setFillColor(Colour::rgb(64, 64, 64));
    Shape1->setBorderStyle(Qt::NoPen);
    placeTwips(Shape1, 0, 0, 9855, 5775);

    const auto centred = Qt::AlignHCenter | Qt::AlignTop;
    const auto left = Qt::AlignLeft | Qt::AlignTop;
    Label1 = caption(this, "Label1", QStringLiteral("Pictra 104"), 360, 240, 9015, 975, 36, centred);

    // 3 pixels wide, centred on its row, from one end point to the other.
    Line1 = new Shape(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFilled(true);
    Line1->setFillColor(SystemColour::MenuText);
    Line1->setBorderStyle(Qt::NoPen);
    placeTwips(Line1, 360, 1200 - 15, 9000 + 15, 45);

    Label2 = caption(this, "Label2", QStringLiteral("Made by the Pictra developers"), 360, 1440, 9015, 975, 18,
                     centred);
    Label3 = caption(this, "Label3",
                     QStringLiteral("Drawing tools: the Pictra team") + Gap +
                         QStringLiteral("Colours and effects: the Pictra team"),
                     240, 2280, 9015, 735, 9.75, left);
    Label4 = caption(this, "Label4",
                     QStringLiteral("Windows and menus: the Pictra contributors") + Gap +
                         QStringLiteral("Music player: the Pictra contributors"),
                     240, 2880, 9015, 735, 9.75, left);
    Label5 = caption(this, "Label5", QStringLiteral("Thanks For Using Pictra"), 120, 4080, 9495, 495, 9.75, centred);
    Label6 = caption(this, "Label6", QStringLiteral("- the Pictra developers"), 120, 4440, 9495, 495, 9.75, centred);
    Label7 = caption(this, "Label7", QStringLiteral("Back"), 120, 5160, 9495, 495, 9.75, centred);
    connect(Label7, &ClickLabel::clicked, this, &about::Label7_Click);
    Label7->setButton(true);
    setAccessibleName(QStringLiteral("About Pictra"));

    Timer1 = timer(this, "Timer1", true);
    Timer2 = timer(this, "Timer2", false);
    connect(Timer1, &QTimer::timeout, this, &about::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &about::Timer2_Timer);

    setFixedClientTwips(this, 9780, 5715);
    centreOnScreen(this);
}

void about::Label7_Click()
{
    // Unloaded: the timers and the running colour go with the window.
    close();
}

void about::Timer1_Timer()
{
    // Drawn one by one: red, green, blue.
    const double u1 = m_random();
    const double u2 = m_random();
    const double u3 = m_random();
    if (const auto c = m_pulse.brighten(u1, u2, u3)) {
        showColour(*c);
    } else {
        Timer1->stop();
        Timer2->start();
    }
}

void about::Timer2_Timer()
{
    const double u1 = m_random();
    const double u2 = m_random();
    const double u3 = m_random();
    if (const auto c = m_pulse.darken(u1, u2, u3)) {
        showColour(*c);
    } else {
        Timer2->stop();
        Timer1->start();
    }
}

void about::showColour(Colour colour)
{
    for (ClickLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6, Label7})
        l->setForeColor(colour);
    Line1->setFillColor(colour);
}

} // namespace pictra

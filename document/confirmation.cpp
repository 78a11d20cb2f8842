#include "document/confirmation.h"

#include "editor/fonts.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"

#include <QKeyEvent>
#include <QPainter>

namespace pictra {

namespace {
ClickLabel* caption(QWidget* parent, const char* name, const QString& text, const QRectF& place, Colour colour,
                    bool centred)
{
    auto* l = new ClickLabel(parent, text);
    l->setObjectName(QLatin1String(name));
    l->setTransparent(true);
    l->setForeColor(colour);
    if (centred)
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(l, place);
    return l;
}
} // namespace

Confirmation::Confirmation(const char* name, const QString& accessibleName, const Design& design)
    : QWidget(nullptr, design.flags | Qt::FramelessWindowHint)
{
    setObjectName(QLatin1String(name));
    setAccessibleName(accessibleName);
    setWindowIcon(applicationIcon());
    setFont(designFont(QStringLiteral("News Gothic MT"), 12));
    QPalette p = palette();
    p.setColor(QPalette::Window, design.background.toQColor());
    setPalette(p);
    setAutoFillBackground(true);
    setFixedClientTwips(this, 7785, 3045);

    Label1 = caption(this, "Label1", QStringLiteral("Are You Sure ?"), design.question, design.questionColour, true);
    Label2 = caption(this, "Label2", QStringLiteral("Yes"), design.yes, design.answerColour, design.answersCentred);
    Label3 = caption(this, "Label3", QStringLiteral("No"), design.no, design.answerColour, design.answersCentred);
    Label1->setAccessibleDescription(accessibleName);
    Label2->setButton(true);
    Label3->setButton(true);
    setTabOrder(Label3, Label2);
    // Frameless: its place is the frame's place, known before it shows.
    centreOnScreen(this);
}

void Confirmation::paintEvent(QPaintEvent*)
{
    // Shape1: a dashed outline in the menu text colour, nothing filled.
    QPainter p(this);
    p.setPen(QPen(SystemColour::MenuText.toQColor(), 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const QRectF r(120, 120, 7575, 2775);
    p.drawRect(QRect(twipsToPixel(r.left()), twipsToPixel(r.top()), twipsToPixel(r.width()) - 1,
                     twipsToPixel(r.height()) - 1));
}

void Confirmation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Label3->setFocus(Qt::OtherFocusReason);
}

void Confirmation::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && !event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Y:
            Label2->click();
            return;
        case Qt::Key_N:
            Label3->click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace pictra

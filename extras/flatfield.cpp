/*
 * A one-line text field drawn without the native frame, with a one-pixel border painted over it.
 * The back and fore colours go into the palette's Base and Text roles, and they are resolved again
 * whenever the application palette changes, so system colours follow the theme.
 */
#include "extras/flatfield.h"

#include <QEvent>
#include <QPainter>

namespace pictra {

FlatField::FlatField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    setFrame(false);
    // The margins keep the text clear of the painted border.
    setTextMargins(2, 1, 2, 1);
    applyColours();
}

void FlatField::setBackColor(Colour colour)
{
    // An unchanged colour is skipped, so no palette is reapplied for nothing.
    if (colour == m_back)
        return;
    m_back = colour;
    applyColours();
}

void FlatField::setForeColor(Colour colour)
{
    // The window sets it after every pointer event: no palette churn for nothing.
    if (colour == m_fore)
        return;
    m_fore = colour;
    applyColours();
}

void FlatField::applyColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, m_back.toQColor());
    p.setColor(QPalette::Text, m_fore.toQColor());
    setPalette(p);
}

void FlatField::changeEvent(QEvent* event)
{
    // System colours follow the theme.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QLineEdit::changeEvent(event);
}

void FlatField::paintEvent(QPaintEvent* event)
{
    // The border is drawn after the base paint so it lies on top, inside the widget's rectangle.
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(SystemColour::WindowFrame.toQColor(), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pictra

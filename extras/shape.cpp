#include "extras/shape.h"

#include <QPainter>

namespace pictra {

Shape::Shape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColor(Colour colour)
{
    if (m_fill != colour) {
        m_fill = colour;
        update();
    }
}

void Shape::setFilled(bool filled)
{
    if (m_filled != filled) {
        m_filled = filled;
        update();
    }
}

void Shape::setBorderColor(Colour colour)
{
    if (m_border != colour) {
        m_border = colour;
        update();
    }
}

void Shape::setBorderStyle(Qt::PenStyle style)
{
    if (m_borderStyle != style) {
        m_borderStyle = style;
        update();
    }
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_filled)
        p.fillRect(rect(), m_fill.toQColor());
    if (m_borderStyle != Qt::NoPen) {
        p.setPen(QPen(m_border.toQColor(), 0, m_borderStyle));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace pictra

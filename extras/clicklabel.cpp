#include "extras/clicklabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace pictra {

ClickLabel::ClickLabel(QWidget* parent, const QString& text)
    : QWidget(parent), m_text(text)
{
}

void ClickLabel::setText(const QString& text)
{
    assign(m_text, text);
}

void ClickLabel::setBackColor(Colour colour)
{
    assign(m_back, colour);
}

void ClickLabel::setForeColor(Colour colour)
{
    assign(m_fore, colour);
}

void ClickLabel::setTransparent(bool transparent)
{
    assign(m_transparent, transparent);
}

void ClickLabel::setBordered(bool bordered)
{
    assign(m_bordered, bordered);
}

void ClickLabel::setAlignment(Qt::Alignment alignment)
{
    assign(m_alignment, alignment);
}

void ClickLabel::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void ClickLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_back.toQColor());
    if (!m_picture.isNull())
        p.drawImage(rect(), m_picture);
    const QRect inner = m_bordered ? rect().adjusted(1, 1, -1, -1) : rect();
    if (!m_text.isEmpty()) {
        p.setPen(m_fore.toQColor());
        p.setFont(font());
        p.drawText(inner, int(m_alignment) | Qt::TextWordWrap, m_text);
    }
    if (m_bordered) {
        p.setPen(QPen(SystemColour::WindowFrame.toQColor(), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Every press is taken, so a click on a label never reaches the window below.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && !m_releaseEndsDoubleClick && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_releaseEndsDoubleClick = false;
    if (click)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_releaseEndsDoubleClick = true;
    emit doubleClicked();
}

} // namespace pictra

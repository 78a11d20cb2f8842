#pragma once

#include "editor/colour.h"

#include <QImage>
#include <QWidget>

namespace pictra {

// A label as the designs use it: text or a stretched picture, an opaque or
// transparent background, an optional single-line border, colours that may
// name system colours (resolved whenever it is drawn), and click and double
// click. A double click reports one click, then the double click.
class ClickLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr, const QString& text = {});

    QString text() const { return m_text; }
    void setText(const QString& text);
    Colour backColor() const { return m_back; }
    void setBackColor(Colour colour);
    Colour foreColor() const { return m_fore; }
    void setForeColor(Colour colour);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Drawn stretched to the label's size.
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Repaints only when the value changes: the window resyncs after every event.
    template <class T>
    void assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    QString m_text;
    Colour m_back = SystemColour::ButtonFace;
    Colour m_fore = SystemColour::ButtonText;
    bool m_transparent = false;
    bool m_bordered = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    QImage m_picture;
    bool m_pressed = false;
    bool m_releaseEndsDoubleClick = false;
};

} // namespace pictra

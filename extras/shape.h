#pragma once

#include "editor/colour.h"

#include <QWidget>

namespace pictra {

// A rectangle as the designs draw it: an optional solid fill and an optional
// one-pixel outline (solid or dashed), in colours that may name system
// colours. It takes no clicks; they go to what lies beneath.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);

    Colour fillColor() const { return m_fill; }
    void setFillColor(Colour colour);
    bool isFilled() const { return m_filled; }
    void setFilled(bool filled);
    Colour borderColor() const { return m_border; }
    void setBorderColor(Colour colour);
    // Qt::NoPen for no outline.
    Qt::PenStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(Qt::PenStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colour m_fill = Colour::rgb(0, 0, 0);
    bool m_filled = false;
    Colour m_border = Colour::rgb(0, 0, 0);
    Qt::PenStyle m_borderStyle = Qt::SolidLine;
};

} // namespace pictra

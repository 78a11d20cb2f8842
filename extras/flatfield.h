#pragma once

#include "editor/colour.h"

#include <QLineEdit>

namespace pictra {

// A one-line text field with a flat single-line border and design colours
// (which may name system colours).
class FlatField : public QLineEdit {
    Q_OBJECT
public:
    explicit FlatField(const QString& text = {}, QWidget* parent = nullptr);

    void setBackColor(Colour colour);
    void setForeColor(Colour colour);
    Colour backColor() const { return m_back; }
    Colour foreColor() const { return m_fore; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    Colour m_back = SystemColour::MenuBar;
    Colour m_fore = SystemColour::WindowText;
};

} // namespace pictra

#pragma once

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace pictra {

class ClickLabel;
class FlatField;
class ColourPalette;

// "Custom Colours": three scroll bars and three texts that mirror each
// other mix a colour; Apply makes it the drawing colour with its lighter and
// darker shades on the palette, then unloads the window.
class Custom : public QWidget {
    Q_OBJECT
public:
    explicit Custom(QWidget* parent = nullptr);

    // The palette Apply writes to; none after its window is gone.
    void setTarget(ColourPalette* palette);

    // Change and Scroll of each bar do the same.
    void red_Change();
    void green_Change();
    void blue_Change();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Label7_Click();

    ClickLabel* Label1; // "Make Your Colour"
    ClickLabel* Label2; // "Red"
    ClickLabel* Label3; // "Green"
    ClickLabel* Label4; // "Blue"
    QScrollBar* red;
    QScrollBar* green;
    QScrollBar* blue;
    FlatField* Text1;
    FlatField* Text2;
    FlatField* Text3;
    ClickLabel* Label5; // the mixed colour
    ClickLabel* Label7; // "Apply"

private:
    void barMoved(QScrollBar* bar, FlatField* text);
    void textChanged(int component);

    QPointer<ColourPalette> m_target;
};

} // namespace pictra

#pragma once

#include <QWidget>

namespace pictra {

class ClickLabel;

// The tool chooser "Tools": eleven tool names; a click writes that tool's
// number and puts the window out of sight (hidden, not closed). It stays
// off the taskbar.
class frmOptions1 : public QWidget {
    Q_OBJECT
public:
    explicit frmOptions1(QWidget* parent = nullptr);

    ClickLabel* Label1; // "Color Picker"
    ClickLabel* Label2; // "Brush"
    ClickLabel* Label3; // "Line"
    ClickLabel* Label4; // "Ray lines"
    ClickLabel* Label5; // "Circles"
    ClickLabel* Label6; // "Water Color"
    ClickLabel* Label7; // "Marker"
    ClickLabel* Label8; // "Eraser"
    ClickLabel* Label9; // "Sketch Pen"
    ClickLabel* Label10; // "Fill"
    ClickLabel* Label11; // "Select"

    void Label1_Click() { choose(8); }
    void Label2_Click() { choose(1); }
    void Label3_Click() { choose(2); }
    void Label4_Click() { choose(3); }
    void Label5_Click() { choose(4); }
    void Label6_Click() { choose(9); }
    void Label7_Click() { choose(10); }
    void Label8_Click() { choose(11); }
    void Label9_Click() { choose(12); }
    void Label10_Click() { choose(13); }
    void Label11_Click() { choose(14); }

private:
    void choose(int tool);
};

} // namespace pictra

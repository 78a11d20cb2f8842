#pragma once

#include <QWidget>

namespace pictra {

class ClickLabel;
class FlatField;

// "Options": the drawing surface's width and height typed in twips.
class frmOptions : public QWidget {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    ClickLabel* Label1; // "Change Dimensions"
    ClickLabel* Label2; // "Width"
    ClickLabel* Label3; // "Height"
    FlatField* Text1;   // width
    FlatField* Text2;   // height
    ClickLabel* Label4; // "Apply"

    void Form_Load();
    void Label4_Click();
};

} // namespace pictra

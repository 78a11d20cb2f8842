#pragma once

#include "editor/editor.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace pictra {

// "Advanced Circle Tool": mixes the gradient disc's rim and centre colours.
// "Ok" only hides it, so the disc keeps reading the stored colours; closing
// it by its frame unloads it and the disc falls back to black.
class Adv : public QWidget {
    Q_OBJECT
public:
    explicit Adv(QWidget* parent = nullptr);

    // The six stored channel texts, parsed afresh at every call.
    DiscColours colours() const;

    void Slider1_Change();
    void Slider2_Change();
    void Slider3_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QSlider* Slider1;
    QSlider* Slider2;
    QSlider* Slider3;
    QPushButton* Command1;
    QPushButton* Command2;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QPushButton* Command3;
    QLabel* Label1; // colour 1: red, green, blue
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4; // colour 2: red, green, blue
    QLabel* Label5;
    QLabel* Label6;

private:
    void storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch);
};

} // namespace pictra

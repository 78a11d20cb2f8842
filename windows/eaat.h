#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace pictra {

// "Advanced Background": mixes two colours and paints one of three
// backgrounds over the whole picture of the main window that opened it
// last; every effect unloads the window.
class eaat : public QWidget {
    Q_OBJECT
public:
    explicit eaat(QWidget* parent = nullptr);

    void Slider1_Change();
    void Slider2_Change();
    void Slider3_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    QSlider* Slider1;
    QSlider* Slider2;
    QSlider* Slider3;
    QFrame* Shape3; // the live mix
    QPushButton* Command5;
    QPushButton* Command1;
    QPushButton* Command2;
    QFrame* Shape1;
    QFrame* Shape2;
    QPushButton* Command3;
    QPushButton* Command4;
    QFrame* Line1;
    QLabel* Label1; // colour 1: red, green, blue
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4; // colour 2: red, green, blue
    QLabel* Label5;
    QLabel* Label6;

private:
    void storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch);
    template <class Effect>
    void apply(Effect&& effect);
};

} // namespace pictra

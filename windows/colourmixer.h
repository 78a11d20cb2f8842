#pragma once

#include "editor/colour.h"

#include <QRectF>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace pictra {

// Three sliders mix a colour shown live in Shape3; "Set Color 1" and "Set
// Color 2" store the mix as channel texts and show it in Shape1 and Shape2.
// The gradient disc's and the background effects' windows both mix so.
class ColourMixer : public QWidget {
    Q_OBJECT
public:
    void Slider1_Change();
    void Slider2_Change();
    void Slider3_Change();
    void Command1_Click();
    void Command2_Click();

    QSlider* Slider1;
    QSlider* Slider2;
    QSlider* Slider3;
    QFrame* Shape3; // the live mix
    QPushButton* Command1;
    QPushButton* Command2;
    QFrame* Shape1;
    QFrame* Shape2;
    QLabel* Label1; // colour 1: red, green, blue
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4; // colour 2: red, green, blue
    QLabel* Label5;
    QLabel* Label6;

protected:
    struct Design {
        double sliderLeft;
        double sliderTops[3];
        QRectF shape3;
        QRectF command1;
        QRectF command2;
        QRectF shape1;
        QRectF shape2;
    };
    ColourMixer(const Design& design, QWidget* parent);

    QPushButton* makeButton(const char* name, const QString& text, const QRectF& place);
    // A solid rectangle without outline.
    QFrame* makeShape(const char* name, const QRectF& place, Colour colour);

private:
    void storeMix(QLabel* r, QLabel* g, QLabel* b, QFrame* swatch);
};

} // namespace pictra

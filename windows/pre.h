#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace pictra {

class ClickLabel;

// "Preview": a frameless, maximised window with a copy of the picture taken
// when it loads, stretched to its holder; the slider zooms around the
// window's centre, dragging moves the picture, "Back" unloads the window.
class Pre : public QWidget {
    Q_OBJECT
public:
    explicit Pre(QWidget* parent = nullptr);

    void Slider1_Change();
    // Positions in twips relative to the holder's top-left corner.
    void Image1_MouseDown(double x, double y);
    void Image1_MouseMove(double x, double y);
    void Image1_MouseUp(double x, double y);
    void Command1_Click();

    ClickLabel* Image1;
    QSlider* Slider1;
    QPushButton* Command1;
    QLabel* x1; // the grab point
    QLabel* y1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_dragging = false;
};

} // namespace pictra

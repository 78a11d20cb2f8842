#pragma once

#include "extras/pulse.h"

#include <QWidget>
#include <functional>

class QTimer;

namespace pictra {

class ClickLabel;
class Shape;

// The About window: the program's name and credits pulsing from dark to
// bright and back; "Back" closes it, and the next opening starts dark again.
class about : public QWidget {
    Q_OBJECT
public:
    // Uniform numbers in [0, 1), three drawn per step.
    using Random = std::function<double()>;

    explicit about(QWidget* parent = nullptr);

    void setRandom(Random random) { m_random = std::move(random); }
    const ColourPulse& pulse() const { return m_pulse; }

    void Label7_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    Shape* Shape1;
    ClickLabel* Label1; // "Pictra 104"
    Shape* Line1;
    ClickLabel* Label2;
    ClickLabel* Label3;
    ClickLabel* Label4;
    ClickLabel* Label5; // "Thanks For Using Pictra"
    ClickLabel* Label6;
    ClickLabel* Label7; // "Back"
    QTimer* Timer1;     // brightening
    QTimer* Timer2;     // darkening

private:
    void showColour(Colour colour);

    Random m_random;
    ColourPulse m_pulse;
};

} // namespace pictra

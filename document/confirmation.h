#pragma once

#include "editor/colour.h"

#include <QWidget>

namespace pictra {

class ClickLabel;

// The question "Are You Sure ?" with the clickable answers "Yes" and "No"
// in a frameless window with a dashed outline, centred on the screen. The
// keyboard answers too: Y and N, and Tab with Enter or Space; Escape closes
// it as the frame does, which is "No". The focus starts on "No", the answer
// that changes nothing.
class Confirmation : public QWidget {
    Q_OBJECT
public:
    ClickLabel* Label1; // "Are You Sure ?"
    ClickLabel* Label2; // "Yes"
    ClickLabel* Label3; // "No"

protected:
    struct Design {
        Qt::WindowFlags flags;
        Colour background;
        QRectF question;
        Colour questionColour;
        QRectF yes;
        QRectF no;
        Colour answerColour;
        bool answersCentred;
    };
    Confirmation(const char* name, const QString& accessibleName, const Design& design);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace pictra

#pragma once

#include "document/confirmation.h"
#include "editor/picture.h"

namespace pictra {

class Surface;

// The exit confirmation. It holds a copy of the drawing of a main window
// that closed, so that "No" can bring the window back with it.
class Form3 : public Confirmation {
    Q_OBJECT
public:
    Form3();

    // The hidden holder `sav`: the drawing, its surface size and the tag
    // that tells why the confirmation opened ("0" Exit, "1" window closed).
    struct Holder {
        Picture picture;
        double width = 735;
        double height = 735;
        QString tag = QStringLiteral("0");
    } sav;

    void Label2_Click(); // "Yes": the program ends at once
    void Label3_Click(); // "No"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_unloading = false;
};

// The closing step of a main window, for every way it closes: the drawing
// goes into the exit confirmation, which opens with the tag "1".
void keepClosingDrawing(Surface& surface);

// The Exit command: the confirmation opens with the tag "0".
void confirmExit();

// The session ends: the main window closes through its closing step, and
// the program stays on the confirmation. The request is never refused.
void sessionEnding();

} // namespace pictra

#pragma once

#include "windows/colourmixer.h"

namespace pictra {

// "Advanced Background": mixes two colours and paints one of three
// backgrounds over the whole picture of the main window that opened it
// last; every effect unloads the window.
class eaat : public ColourMixer {
    Q_OBJECT
public:
    explicit eaat(QWidget* parent = nullptr);

    void Command3_Click(); // gradient
    void Command4_Click(); // stripes
    void Command5_Click(); // oil paper

    QPushButton* Command5;
    QPushButton* Command3;
    QPushButton* Command4;
    QFrame* Line1;

private:
    template <class Effect>
    void apply(Effect&& effect);
};

} // namespace pictra

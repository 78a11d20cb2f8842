#pragma once

#include "editor/editor.h"
#include "windows/colourmixer.h"

namespace pictra {

// "Advanced Circle Tool": mixes the gradient disc's rim and centre colours.
// "Ok" only hides it, so the disc keeps reading the stored colours; closing
// it by its frame unloads it and the disc falls back to black.
class Adv : public ColourMixer {
    Q_OBJECT
public:
    explicit Adv(QWidget* parent = nullptr);

    // The six stored channel texts, parsed afresh at every call.
    DiscColours colours() const;

    void Command3_Click();

    QPushButton* Command3; // "Ok"
};

} // namespace pictra

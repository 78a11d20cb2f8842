#pragma once

#include "editor/colour.h"

#include <QObject>
#include <array>

namespace pictra {

class ClickLabel;
class Editor;

// The palette's reactions: the swatches set the drawing colour (indicator
// and pen together), back arms a one-shot background pick, and the custom
// colours land on pallet and its two shades. The main window builds the
// swatches and hands them over.
class ColourPalette : public QObject {
    Q_OBJECT
public:
    struct Swatches {
        ClickLabel* selet = nullptr;
        ClickLabel* back = nullptr;
        ClickLabel* redo = nullptr;
        ClickLabel* pallet = nullptr;
        ClickLabel* Label1 = nullptr; // darker shade
        ClickLabel* Label2 = nullptr; // lighter shade
        std::array<ClickLabel*, 39> lblColor{}; // nullptr where there is no swatch
    };

    ColourPalette(Editor& editor, const Swatches& swatches, QObject* parent);

    void lblColor_Click(int index);
    void back_Click();
    // The keyboard's way to a background colour: back, then the swatch.
    void pickBackground(int index);
    void pallet_Click();
    void Label1_Click();
    void Label2_Click();
    void redo_Click();

    // Armed by a click on back; the next palette swatch sets the background.
    bool backgroundPickMode() const { return m_backPick; }
    void disarm() { m_backPick = false; }

    // A mixed colour becomes the drawing colour and the custom swatch; each
    // shade is shown with its colour, or hidden when there is none.
    void applyCustom(Colour colour, const Colour* lighter, const Colour* darker);

signals:
    // The editor state changed: the window shows it.
    void stateChanged();

private:
    void pickDrawingColour(Colour colour);

    Editor& m_editor;
    Swatches m_swatches;
    bool m_backPick = false;
};

} // namespace pictra

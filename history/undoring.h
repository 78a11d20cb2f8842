#pragma once

#include "editor/picture.h"

#include <QImage>
#include <array>

namespace pictra {

class Surface;

// Thirteen whole-picture snapshots in a ring. The redo counter belongs to the
// main window and is passed in, so it starts again from 0 with a new window
// while the ring lives on.
class UndoRing {
public:
    static constexpr int Size = 13;

    UndoRing();

    // Stores the picture into the slot at the ring position, advances it and
    // clears the redo counter.
    void takeSnapshot(Surface& surface, int& redoCounter);
    // One slot back. The first undo after a snapshot also stores the picture
    // shown, so a redo can bring it back.
    void undo(Surface& surface, int& redoCounter);
    // One slot forward while the counter is above 0.
    void redo(Surface& surface, int& redoCounter);

    int order() const { return m_order; }
    const Picture& pic(int slot) const;

    // What a slot holds before any snapshot: white, 1247 x 679 pixels.
    static Picture blankSlot();

private:
    void put(Surface& surface, int slot) const;
    // Slots never written hold the blank picture, made on first need: most
    // sessions never undo that far, and it is megabytes.
    std::array<Picture, Size> m_pic;
    std::array<bool, Size> m_written{};
    int m_order = 0;
};

// The ring of the running program: made on first use, lives until exit.
UndoRing& files();

} // namespace pictra

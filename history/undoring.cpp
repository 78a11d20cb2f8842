#include "history/undoring.h"

#include "editor/surface.h"

namespace pictra {

Picture UndoRing::blankSlot()
{
    return Picture::fromImage(Surface::blankImage(QSize(1247, 679), qRgb(255, 255, 255)));
}

UndoRing::UndoRing() = default;

const Picture& UndoRing::pic(int slot) const
{
    const std::size_t i = std::size_t(slot);
    if (m_written.at(i))
        return m_pic[i];
    static const Picture white = blankSlot(); // one picture, shared by all slots
    return white;
}

void UndoRing::put(Surface& surface, int slot) const
{
    // A snapshot brings its size back (Open and Paste change it); a slot
    // never written is white at the size the picture has now.
    if (m_written.at(std::size_t(slot)))
        surface.restore(pic(slot));
    else
        surface.setPicture(pic(slot));
}

void UndoRing::takeSnapshot(Surface& surface, int& redoCounter)
{
    m_pic[std::size_t(m_order)] = surface.snapshot();
    m_written[std::size_t(m_order)] = true;
    m_order = (m_order + 1) % Size;
    redoCounter = 0;
}

void UndoRing::undo(Surface& surface, int& redoCounter)
{
    if (redoCounter == 0) {
        m_pic[std::size_t(m_order)] = surface.snapshot();
        m_written[std::size_t(m_order)] = true;
    }
    const int q = (m_order + Size - 1) % Size;
    put(surface, q);
    m_order = q;
    ++redoCounter;
}

void UndoRing::redo(Surface& surface, int& redoCounter)
{
    if (redoCounter <= 0)
        return;
    --redoCounter;
    const int q = (m_order + 1) % Size;
    put(surface, q);
    m_order = q;
}

UndoRing& files()
{
    static UndoRing ring;
    return ring;
}

} // namespace pictra

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

namespace pictra {

class Surface;

// A rectangle of the picture marked for editing, and the pixels lifted out
// of it while they float. The raster always holds what Save would write:
// floating pixels are drawn into it where they lie, and what they cover is
// kept so that they can move on without harm to it. Only while a drag
// carries them are they out of the raster; the surface then shows them above
// the picture, and the release puts them back in. Positions are picture
// pixels; a rectangle may lie partly outside the picture.
class Selection {
public:
    // Sides of the rectangle, for its handles.
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    bool active() const { return !m_rect.isEmpty(); }
    bool floating() const { return !m_pixels.isNull(); }
    // Floating pixels a drag has taken out of the raster.
    bool carried() const { return floating() && !m_placed; }
    QRect rect() const { return m_rect; }
    const QImage& pixels() const { return m_pixels; }

    // Marks a rectangle within the picture; floating pixels are put down first.
    void mark(Surface& surface, const QRect& rect);
    // Lifts the marked pixels; where they were shows the background colour.
    void lift(Surface& surface);
    // Pixels from elsewhere (a paste) float at this top left; they cover
    // the picture as opaque pixels on the background colour.
    void setFloating(Surface& surface, const QImage& pixels, QPoint at);
    // Moves the rectangle, and the floating pixels with it.
    void moveTo(Surface& surface, QPoint topLeft);
    // A drag takes floating pixels out of the raster; place() puts them back.
    void carry(Surface& surface);
    void place(Surface& surface);
    // Puts the floating pixels down for good; the rectangle stays marked.
    void putDown(Surface& surface);
    // Puts them down and removes the selection.
    void clear(Surface& surface);
    // Forgets it all, the raster untouched: after the raster was replaced.
    void forget();
    // New floating pixels (a transform of them), at the same top left.
    void replaceFloating(Surface& surface, const QImage& pixels);
    // Floating pixels vanish and what they covered shows again; marked
    // pixels take the background colour.
    void erase(Surface& surface);
    // What the selection holds: the floating pixels, or the marked part of
    // the picture.
    QImage content(const Surface& surface) const;
    // The sides whose handle lies within `reach` pixels of this picture
    // position; 0 for none.
    int handleAt(QPointF position, double reach) const;

    // What a gesture on it does until the button comes up.
    enum class Gesture { None, Mark, Move, Resize };
    Gesture gesture = Gesture::None;
    QPoint anchor; // Mark: the press; Move: the press within the rectangle
    int sides = 0; // Resize: the sides that follow the pointer

    // Picture pixels whose outline or carried pixels must be shown again.
    std::function<void(const QRect&)> onChanged;

private:
    void changed(const QRect& before);
    void drawIn(Surface& surface, const QImage& pixels, QPoint at);

    QRect m_rect;
    QImage m_pixels;
    QImage m_under; // the raster under placed pixels
    QRect m_underRect;
    bool m_placed = false;
};

} // namespace pictra

#include "editor/editor.h"
#include "editor/surface.h"
#include "editor/twips.h"
#include "tools/tools.h"

#include <algorithm>

namespace pictra {

namespace {
QPoint pixelAt(float x, float y)
{
    return QPoint(twipsToPixel(x), twipsToPixel(y));
}
} // namespace

void RectangleSelect::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    Selection& s = e.selection;
    const QPoint p = pixelAt(x, y);
    const QPointF at(twipsToPixels(x), twipsToPixels(y));
    if (const int sides = s.handleAt(at, twipsToPixels(e.state.handleReach))) {
        s.putDown(e.surface);
        s.gesture = Selection::Gesture::Resize;
        s.sides = sides;
    } else if (s.active() && s.rect().contains(p)) {
        // The press took the undo step that lifting and moving them make.
        s.lift(e.surface);
        s.carry(e.surface);
        s.gesture = Selection::Gesture::Move;
        s.anchor = p - s.rect().topLeft();
    } else {
        s.clear(e.surface);
        s.gesture = Selection::Gesture::Mark;
        s.anchor = p;
    }
}

void RectangleSelect::move(Editor& e, int buttons, float x, float y) const
{
    Selection& s = e.selection;
    if (buttons != LeftButton || !e.state.down || s.gesture == Selection::Gesture::None)
        return Tool::move(e, buttons, x, y);
    const QPoint p = pixelAt(x, y);
    switch (s.gesture) {
    case Selection::Gesture::Mark:
        s.mark(e.surface, QRect(QPoint(std::min(s.anchor.x(), p.x()), std::min(s.anchor.y(), p.y())),
                                QPoint(std::max(s.anchor.x(), p.x()), std::max(s.anchor.y(), p.y()))));
        break;
    case Selection::Gesture::Move:
        s.moveTo(e.surface, p - s.anchor);
        break;
    case Selection::Gesture::Resize: {
        // The opposite sides stay; a side dragged past them turns it over.
        QRect r = s.rect();
        int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
        if (s.sides & Selection::Left)
            left = p.x();
        if (s.sides & Selection::Right)
            right = p.x();
        if (s.sides & Selection::Top)
            top = p.y();
        if (s.sides & Selection::Bottom)
            bottom = p.y();
        // Turned over, the dragged side is the other one from now on.
        if (left > right) {
            std::swap(left, right);
            s.sides ^= Selection::Left | Selection::Right;
        }
        if (top > bottom) {
            std::swap(top, bottom);
            s.sides ^= Selection::Top | Selection::Bottom;
        }
        s.mark(e.surface, QRect(QPoint(left, top), QPoint(right, bottom)));
        break;
    }
    case Selection::Gesture::None:
        break;
    }
}

void RectangleSelect::release(Editor& e, int button, float x, float y) const
{
    Selection& s = e.selection;
    if (button != LeftButton)
        return Tool::release(e, button, x, y);
    const Selection::Gesture gesture = s.gesture;
    s.gesture = Selection::Gesture::None;
    if (gesture == Selection::Gesture::Move)
        s.place(e.surface);
    // A click that marked nothing leaves nothing selected.
    else if (gesture == Selection::Gesture::Mark && pixelAt(x, y) == s.anchor && s.rect().width() <= 1 &&
             s.rect().height() <= 1)
        s.clear(e.surface);
}

} // namespace pictra

#pragma once

#include "editor/editorstate.h"
#include "editor/surface.h"
#include "editor/view.h"
#include "tools/selection.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollBar;

namespace pictra {

class PointerInput;

// The drawing surface on the main window: shows the picture through its
// view (zoom and scroll, with scroll bars inside the room when the picture
// exceeds it), repaints only what changed, draws the caret above the picture
// and turns mouse events into the pointer handlers' button values and picture
// twips. The wheel scrolls (Shift+wheel sideways), Ctrl+wheel zooms around
// the pointer, a drag with the middle button pans a picture that scrolls,
// and on the focused surface the arrow keys, Page Up and Page Down (with
// Shift: sideways), Home and End scroll.
class PicDraw : public QWidget {
    Q_OBJECT
public:
    explicit PicDraw(QWidget* parent = nullptr);

    Surface& surface() { return m_surface; }
    View& view() { return m_view; }
    // The room the window gives the surface, in its parent's pixels: the
    // surface stands at its top left and takes as much of it as it shows.
    // Until it is set, the room is the picture's size.
    void setRoom(const QRect& room);
    QScrollBar* horizontalBar() const { return m_hbar; }
    QScrollBar* verticalBar() const { return m_vbar; }
    void setPointerInput(PointerInput* input) { m_input = input; }
    // The selection it outlines, with its handles, and whose carried pixels
    // it shows above the picture.
    void setSelection(Selection* selection);
    // Keys that act as the pointer for the tools that act at a point: the
    // arrows move a cross over the picture (Shift: by 10), Space clicks
    // there, or for a drag presses and then releases the button, the
    // arrows dragging meanwhile; Escape lets go. Unset, or None for the
    // active tool, the arrows scroll.
    enum class KeyPointer { None, Click, Drag };
    std::function<KeyPointer()> keyPointer;
    // The cross's picture pixel, while keys moved it last.
    std::optional<QPoint> keyPoint() const { return m_keyPointShown ? std::optional<QPoint>(m_keyPoint) : std::nullopt; }
    // The handles' reach around their place, in screen pixels.
    static constexpr int HandleReach = 5;
    // A handle's square, around a point of the outline in viewport pixels.
    static QRect handleRect(QPoint at);
    // Shape1, the signature caret (twips within the surface).
    void showCaret(const Caret& caret);
    QRect caretRect() const;
    // Shape2, a solid red circle above the picture; hidden at start.
    void showShape2(bool visible);
    bool shape2Visible() const { return m_shape2Visible; }
    QRect shape2Rect() const;

signals:
    // After every pointer handler, so the window can show what it changed.
    void pointerHandled();
    // The zoom, the scroll or the part shown changed.
    void viewChanged();
    // A file dropped on the surface (the first, when several are).
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The pointer's position as picture twips.
    QPointF twipsAt(QPointF pos) const;
    // Places the surface and its scroll bars after the view changed.
    void layOut();
    void scrollBy(int dx, int dy);
    bool scrolls() const { return m_view.horizontalBar() || m_view.verticalBar(); }
    // The viewport pixels the selection's outline and handles cover for
    // these picture pixels.
    QRect selectionArea(const QRect& picturePixels) const;
    void paintSelection(QPainter& p, const QRect& area);
    // The pointer's shape over the selection: a side's or corner's arrows
    // on a handle, a move's inside.
    void showSelectionCursor(QPointF pos);
    // The keys that act as the pointer; false for a key they leave alone.
    bool keyPointerKey(QKeyEvent* event);
    // What the keys do at the cross, as the left button would.
    enum KeyStep { KeyPress, KeyMove, KeyRelease };
    void sendAtKeyPoint(KeyStep step, Qt::KeyboardModifiers modifiers);
    void placeKeyPoint();
    void showKeyPoint(bool shown);
    QRect keyPointArea() const;

    Surface m_surface;
    View m_view;
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    QPoint m_roomAt;
    bool m_roomSet = false;
    QImage m_zoomed; // a repaint's scaled pixels, at most the viewport's size
    // A middle-button pan: where it started and the scroll then.
    bool m_panning = false;
    QPointF m_panFrom;
    QPoint m_panScroll;
    int m_zoomDelta = 0; // wheel angle not yet spent on a zoom step
    PointerInput* m_input = nullptr;
    Selection* m_selection = nullptr;
    QPoint m_keyPoint;
    bool m_keyPointShown = false;
    bool m_keyHeld = false; // Space pressed the button for a drag
    QImage m_carried; // a repaint's carried pixels, scaled
    Caret m_caret;
    bool m_shape2Visible = false;
    bool isSecondPressOfDoubleClick(const QMouseEvent* event);

    bool m_releaseEndsDoubleClick = false;
    bool m_skipDoubleClickEvent = false;
    // The last press that could start a double click.
    bool m_havePress = false;
    quint64 m_pressTime = 0;
    QPointF m_pressPos;
};

} // namespace pictra

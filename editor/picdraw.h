#pragma once

#include "editor/editorstate.h"
#include "editor/surface.h"
#include "editor/view.h"

#include <QImage>
#include <QWidget>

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

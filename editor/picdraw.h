#pragma once

#include "editor/editorstate.h"
#include "editor/surface.h"

#include <QWidget>

namespace pictra {

class PointerInput;

// The drawing surface on the main window: shows the raster, repaints only
// what changed, draws the caret above the picture and turns mouse events into
// the pointer handlers' button values and twips.
class PicDraw : public QWidget {
    Q_OBJECT
public:
    explicit PicDraw(QWidget* parent = nullptr);

    Surface& surface() { return m_surface; }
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

private:
    Surface m_surface;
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

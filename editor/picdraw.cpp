#include "editor/picdraw.h"

#include "editor/rasterimage.h"
#include "editor/twips.h"
#include "tools/pointer.h"

#include <QAccessibleWidget>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace pictra {

namespace {
int buttonValue(Qt::MouseButtons buttons)
{
    int v = 0;
    if (buttons & Qt::LeftButton)
        v |= 1;
    if (buttons & Qt::RightButton)
        v |= 2;
    if (buttons & Qt::MiddleButton)
        v |= 4;
    return v;
}

int shiftValue(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The first local file among the dragged items, or an empty string.
QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

QScrollBar* makeBar(Qt::Orientation orientation, QWidget* parent, const QString& name)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setAccessibleName(name);
    // The surface's own keys scroll; the bars stay out of the Tab order.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setCursor(Qt::ArrowCursor);
    bar->hide();
    return bar;
}

// A screen reader announces the surface as a canvas to paint on, not as an
// empty pane; its name, description, focus and keys stay the widget's.
QAccessibleInterface* accessibleSurface(const QString& className, QObject* object)
{
    if (className == QLatin1String(PicDraw::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    return nullptr;
}
} // namespace

PicDraw::PicDraw(QWidget* parent)
    : QWidget(parent),
      m_hbar(makeBar(Qt::Horizontal, this, QStringLiteral("Scroll sideways"))),
      m_vbar(makeBar(Qt::Vertical, this, QStringLiteral("Scroll up and down")))
{
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleSurface);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("picDraw"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setToolTip(QStringLiteral("Paint Here"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_view.onChanged = [this] { layOut(); };
    m_view.setBarThickness(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hbar));
    m_view.setRoom(m_surface.pixelSize());
    m_view.setPicture(m_surface.pixelSize());
    m_surface.onChanged = [this](const QRegion& r) {
        if (m_view.zoom() == 1) {
            update(r.translated(-m_view.scroll()));
            return;
        }
        for (const QRect& changed : r)
            update(m_view.toViewport(changed));
    };
    m_surface.onResized = [this](QSize s) {
        if (!m_roomSet)
            m_view.setRoom(s);
        m_view.setPicture(s);
    };
    connect(m_hbar, &QScrollBar::valueChanged, this,
            [this](int x) { m_view.setScroll(QPoint(x, m_view.scroll().y())); });
    connect(m_vbar, &QScrollBar::valueChanged, this,
            [this](int y) { m_view.setScroll(QPoint(m_view.scroll().x(), y)); });
}

void PicDraw::setSelection(Selection* selection)
{
    m_selection = selection;
    if (m_selection)
        m_selection->onChanged = [this](const QRect& changed) { update(selectionArea(changed)); };
}

QRect PicDraw::handleRect(QPoint at)
{
    return QRect(at - QPoint(3, 3), QSize(7, 7));
}

QRect PicDraw::selectionArea(const QRect& picturePixels) const
{
    // The outline runs just outside the pixels, the handles stand out past it.
    return m_view.toViewport(picturePixels).adjusted(-5, -5, 5, 5);
}

void PicDraw::paintSelection(QPainter& p, const QRect& area)
{
    const Selection& s = *m_selection;
    const QRect shown = m_view.toViewport(s.rect());
    if (s.carried()) {
        const QRect inside = shown & area & QRect(QPoint(0, 0), m_view.viewport());
        if (!inside.isEmpty()) {
            if (m_carried.width() < inside.width() || m_carried.height() < inside.height())
                m_carried = QImage(inside.size().expandedTo(m_carried.size()), s.pixels().format());
            m_view.render(m_carried, inside, s.pixels(), s.rect().topLeft());
            p.drawImage(inside.topLeft(), m_carried, QRect(QPoint(0, 0), inside.size()));
        }
    }
    // Dashes of black on white show on every colour.
    const QRect outline = shown.adjusted(-1, -1, 0, 0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 0));
    p.drawRect(outline);
    QPen dashes(Qt::black, 0, Qt::DashLine);
    dashes.setDashPattern({4, 4});
    p.setPen(dashes);
    p.drawRect(outline);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    const int midX = (outline.left() + outline.right() + 1) / 2;
    const int midY = (outline.top() + outline.bottom() + 1) / 2;
    for (const int x : {outline.left(), midX, outline.right() + 1})
        for (const int y : {outline.top(), midY, outline.bottom() + 1})
            if (x != midX || y != midY)
                p.drawRect(handleRect(QPoint(x, y)).adjusted(0, 0, -1, -1));
}

void PicDraw::showSelectionCursor(QPointF pos)
{
    if (!m_selection || !m_selection->active()) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const QPointF at = m_view.toPicture(pos);
    const int sides = m_selection->handleAt(at, HandleReach / m_view.zoom());
    const bool horizontal = sides & (Selection::Left | Selection::Right);
    const bool vertical = sides & (Selection::Top | Selection::Bottom);
    if (horizontal && vertical) {
        const bool falling = sides == (Selection::Left | Selection::Top) || sides == (Selection::Right | Selection::Bottom);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else if (m_selection->rect().contains(m_view.pixelAt(pos))) {
        setCursor(Qt::SizeAllCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void PicDraw::setRoom(const QRect& room)
{
    m_roomSet = true;
    m_roomAt = room.topLeft();
    move(m_roomAt);
    m_view.setRoom(room.size());
}

void PicDraw::layOut()
{
    const QSize shown = m_view.viewport();
    const bool h = m_view.horizontalBar();
    const bool v = m_view.verticalBar();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hbar);
    if (m_roomSet)
        move(m_roomAt);
    resize(shown.width() + (v ? bar : 0), shown.height() + (h ? bar : 0));
    const QPoint most = m_view.maxScroll();
    for (QScrollBar* b : {m_hbar, m_vbar}) {
        const bool horizontal = b == m_hbar;
        const QSignalBlocker quiet(b);
        b->setVisible(horizontal ? h : v);
        b->setGeometry(horizontal ? QRect(0, shown.height(), shown.width(), bar)
                                  : QRect(shown.width(), 0, bar, shown.height()));
        b->setRange(0, horizontal ? most.x() : most.y());
        b->setPageStep(std::max(1, horizontal ? shown.width() : shown.height()));
        b->setSingleStep(std::max(1, (horizontal ? shown.width() : shown.height()) / 20));
        b->setValue(horizontal ? m_view.scroll().x() : m_view.scroll().y());
    }
    update();
    emit viewChanged();
}

QPointF PicDraw::twipsAt(QPointF pos) const
{
    const QPointF p = m_view.toPicture(pos);
    return QPointF(pixelsToTwips(p.x()), pixelsToTwips(p.y()));
}

QRect PicDraw::caretRect() const
{
    return m_view.toViewport(QRect(twipsToPixel(m_caret.left), twipsToPixel(m_caret.top),
                                   int(twipsToPixels(Caret::Width)), int(twipsToPixels(Caret::Height))));
}

void PicDraw::showCaret(const Caret& caret)
{
    if (caret.visible == m_caret.visible && caret.left == m_caret.left && caret.top == m_caret.top)
        return;
    if (m_caret.visible)
        update(caretRect());
    m_caret = caret;
    if (m_caret.visible)
        update(caretRect());
}

QRect PicDraw::shape2Rect() const
{
    // A circle shape is as wide as the shorter side of its box, centred in it.
    const QRect box(twipsToPixel(2040), twipsToPixel(2280), twipsToPixel(855), twipsToPixel(735));
    const int d = std::min(box.width(), box.height());
    return m_view.toViewport(QRect(box.x() + (box.width() - d) / 2, box.y() + (box.height() - d) / 2, d, d));
}

void PicDraw::showShape2(bool visible)
{
    if (visible == m_shape2Visible)
        return;
    m_shape2Visible = visible;
    update(shape2Rect());
}

void PicDraw::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    // The picture fills the viewport; at 100 % it is a plain copy of its pixels.
    const QRect raster(QPoint(0, 0), m_view.viewport());
    const QRect inside = r & raster;
    // A blank raster is shown without filling its pixels.
    if (const std::optional<QRgb> blank = m_surface.blankColour()) {
        p.fillRect(inside, QColor::fromRgb(*blank));
    } else if (!inside.isEmpty() && m_view.zoom() == 1) {
        p.drawImage(inside.topLeft(), m_surface.raster(), inside.translated(m_view.scroll()));
    } else if (!inside.isEmpty()) {
        if (m_zoomed.width() < inside.width() || m_zoomed.height() < inside.height())
            m_zoomed = newRasterImage(inside.size().expandedTo(m_zoomed.size()), m_surface.raster().format());
        m_view.render(m_zoomed, inside, m_surface.raster());
        p.drawImage(inside.topLeft(), m_zoomed, QRect(QPoint(0, 0), inside.size()));
    }
    // Beyond the picture: the corner between the scroll bars, or the room
    // for a moment while a resize is pending.
    if (!raster.contains(r))
        for (const QRect& outside : QRegion(r).subtracted(QRegion(raster)))
            p.fillRect(outside, palette().window());
    if (m_shape2Visible) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(shape2Rect());
    }
    if (m_selection && m_selection->active() && r.intersects(selectionArea(m_selection->rect())))
        paintSelection(p, r);
    if (m_keyPointShown && r.intersects(keyPointArea())) {
        // White under black: seen on every colour.
        const QRect pixel = m_view.toViewport(QRect(m_keyPoint, QSize(1, 1)));
        const QPoint c = pixel.center();
        p.setBrush(Qt::NoBrush);
        for (const auto& [colour, width] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(c.x() - 6, c.y(), c.x() + 6, c.y());
            p.drawLine(c.x(), c.y() - 6, c.x(), c.y() + 6);
        }
    }
    if (m_caret.visible) {
        p.setPen(QPen(SystemColour::WindowText.toQColor(), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(caretRect().adjusted(0, 0, -1, -1));
    }
    // Shown: the copy a first press would otherwise make can begin.
    m_surface.prepareFirstSnapshot();
}

bool PicDraw::isSecondPressOfDoubleClick(const QMouseEvent* event)
{
    // The same test the platform makes before it reports a double click.
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool second = m_havePress && event->button() == Qt::LeftButton
                        && event->timestamp() - m_pressTime < quint64(hints->mouseDoubleClickInterval())
                        && (event->position() - m_pressPos).manhattanLength() <= hints->mouseDoubleClickDistance();
    // A third press starts afresh.
    m_havePress = !second && event->button() == Qt::LeftButton;
    m_pressTime = event->timestamp();
    m_pressPos = event->position();
    return second;
}

void PicDraw::mousePressEvent(QMouseEvent* event)
{
    m_releaseEndsDoubleClick = false;
    if (isSecondPressOfDoubleClick(event)) {
        // Its press steps never run; the double click follows.
        m_releaseEndsDoubleClick = true;
        m_skipDoubleClickEvent = false;
        if (m_input)
            m_input->picDraw_DblClick();
        m_skipDoubleClickEvent = true;
        emit pointerHandled();
        return;
    }
    if (event->button() == Qt::MiddleButton && scrolls()) {
        m_panning = true;
        m_panFrom = event->position();
        m_panScroll = m_view.scroll();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_input) {
        const QPointF t = twipsAt(event->position());
        m_input->picDraw_MouseDown(buttonValue(event->button()), shiftValue(event->modifiers()), float(t.x()),
                                   float(t.y()));
    }
    emit pointerHandled();
}

void PicDraw::mouseMoveEvent(QMouseEvent* event)
{
    if (m_panning) {
        const QPointF moved = event->position() - m_panFrom;
        m_view.setScroll(m_panScroll - QPoint(int(std::lround(moved.x())), int(std::lround(moved.y()))));
        return;
    }
    if (m_input) {
        const QPointF t = twipsAt(event->position());
        m_input->picDraw_MouseMove(buttonValue(event->buttons()), shiftValue(event->modifiers()), float(t.x()),
                                   float(t.y()));
    }
    if (event->buttons() == Qt::NoButton)
        showSelectionCursor(event->position());
    if (m_keyPointShown && !m_keyHeld)
        showKeyPoint(false);
    emit pointerHandled();
}

void PicDraw::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_panning) {
        if (event->button() == Qt::MiddleButton) {
            m_panning = false;
            setCursor(Qt::CrossCursor);
        }
        return;
    }
    if (m_input) {
        const QPointF t = twipsAt(event->position());
        m_input->picDraw_MouseUp(buttonValue(event->button()), shiftValue(event->modifiers()), float(t.x()),
                                 float(t.y()));
        // A click is a press and a release over the surface; the release that
        // ends a double click brings no further click.
        if (!m_releaseEndsDoubleClick && QRect(QPoint(0, 0), m_view.viewport()).contains(event->position().toPoint()))
            m_input->picDraw_Click();
    }
    m_releaseEndsDoubleClick = false;
    m_skipDoubleClickEvent = false;
    emit pointerHandled();
}

void PicDraw::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Already handled at its press, which the platform delivers first.
    if (m_skipDoubleClickEvent) {
        m_skipDoubleClickEvent = false;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_havePress = false;
    m_releaseEndsDoubleClick = true;
    if (m_input)
        m_input->picDraw_DblClick();
    emit pointerHandled();
}

void PicDraw::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // One zoom step a notch; a touchpad's small steps add up to one.
        m_zoomDelta += angle.y() != 0 ? angle.y() : angle.x();
        while (std::abs(m_zoomDelta) >= 120) {
            const bool in = m_zoomDelta > 0;
            m_zoomDelta += in ? -120 : 120;
            in ? m_view.zoomIn(event->position()) : m_view.zoomOut(event->position());
        }
        event->accept();
        return;
    }
    if (!scrolls()) {
        event->ignore();
        return;
    }
    QPoint pixels = event->pixelDelta();
    if (pixels.isNull())
        pixels = angle * 48 / 120; // a notch is a few lines' worth
    // Shift turns the wheel sideways where the platform has not already.
    if ((event->modifiers() & Qt::ShiftModifier) && pixels.x() == 0)
        pixels = QPoint(pixels.y(), 0);
    scrollBy(-pixels.x(), -pixels.y());
    event->accept();
}

void PicDraw::scrollBy(int dx, int dy)
{
    m_view.setScroll(m_view.scroll() + QPoint(dx, dy));
}

QRect PicDraw::keyPointArea() const
{
    // A cross of 11 screen pixels around the pixel, whatever the zoom.
    const QRect pixel = m_view.toViewport(QRect(m_keyPoint, QSize(1, 1)));
    return QRect(pixel.center() - QPoint(6, 6), QSize(13, 13)).united(pixel.adjusted(-1, -1, 1, 1));
}

void PicDraw::showKeyPoint(bool shown)
{
    if (m_keyPointShown)
        update(keyPointArea());
    m_keyPointShown = shown;
    if (shown)
        update(keyPointArea());
}

void PicDraw::placeKeyPoint()
{
    // In the middle of what the surface shows.
    m_keyPoint = m_view.pixelAt(QPointF(m_view.viewport().width() / 2.0, m_view.viewport().height() / 2.0));
}

void PicDraw::sendAtKeyPoint(KeyStep step, Qt::KeyboardModifiers modifiers)
{
    if (!m_input)
        return;
    // The middle of the pixel, as a pointer over it would be.
    const float x = float(pixelsToTwips(m_keyPoint.x() + 0.5));
    const float y = float(pixelsToTwips(m_keyPoint.y() + 0.5));
    const int shift = shiftValue(modifiers);
    switch (step) {
    case KeyPress: m_input->picDraw_MouseDown(1, shift, x, y); break;
    case KeyMove: m_input->picDraw_MouseMove(m_keyHeld ? 1 : 0, shift, x, y); break;
    case KeyRelease:
        m_input->picDraw_MouseUp(1, shift, x, y);
        m_input->picDraw_Click();
        break;
    }
    emit pointerHandled();
}

bool PicDraw::keyPointerKey(QKeyEvent* event)
{
    const KeyPointer mode = keyPointer ? keyPointer() : KeyPointer::None;
    if (mode == KeyPointer::None) {
        m_keyHeld = false;
        showKeyPoint(false);
        return false;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left: by = QPoint(-step, 0); break;
    case Qt::Key_Right: by = QPoint(step, 0); break;
    case Qt::Key_Up: by = QPoint(0, -step); break;
    case Qt::Key_Down: by = QPoint(0, step); break;
    case Qt::Key_Space:
        if (!m_keyPointShown) {
            placeKeyPoint();
            showKeyPoint(true);
        }
        if (m_keyHeld) {
            m_keyHeld = false;
            sendAtKeyPoint(KeyRelease, event->modifiers());
        } else {
            sendAtKeyPoint(KeyPress, event->modifiers());
            if (mode == KeyPointer::Drag)
                m_keyHeld = true;
            else
                sendAtKeyPoint(KeyRelease, event->modifiers());
        }
        return true;
    case Qt::Key_Escape:
        if (!m_keyHeld)
            return false;
        m_keyHeld = false;
        sendAtKeyPoint(KeyRelease, event->modifiers());
        return true;
    default: return false;
    }
    // The first arrow shows the cross where it starts.
    if (!m_keyPointShown) {
        placeKeyPoint();
        by = QPoint();
    }
    const QSize picture = m_view.picture();
    showKeyPoint(false);
    m_keyPoint = QPoint(std::clamp(m_keyPoint.x() + by.x(), 0, std::max(0, picture.width() - 1)),
                        std::clamp(m_keyPoint.y() + by.y(), 0, std::max(0, picture.height() - 1)));
    // The view follows the cross.
    const QRect at = m_view.toViewport(QRect(m_keyPoint, QSize(1, 1)));
    const QRect shown(QPoint(0, 0), m_view.viewport());
    if (!shown.contains(at)) {
        QPoint scroll = m_view.scroll();
        if (at.left() < 0 || at.right() >= shown.width())
            scroll.rx() += at.center().x() - shown.width() / 2;
        if (at.top() < 0 || at.bottom() >= shown.height())
            scroll.ry() += at.center().y() - shown.height() / 2;
        m_view.setScroll(scroll);
    }
    showKeyPoint(true);
    sendAtKeyPoint(KeyMove, event->modifiers());
    return true;
}

void PicDraw::keyPressEvent(QKeyEvent* event)
{
    if (keyPointerKey(event)) {
        event->accept();
        return;
    }
    const QSize page = m_view.viewport();
    const int stepX = std::max(1, page.width() / 20);
    const int stepY = std::max(1, page.height() / 20);
    const bool sideways = event->modifiers() & Qt::ShiftModifier;
    const QPoint most = m_view.maxScroll();
    switch (event->key()) {
    case Qt::Key_Left: scrollBy(-stepX, 0); break;
    case Qt::Key_Right: scrollBy(stepX, 0); break;
    case Qt::Key_Up: scrollBy(0, -stepY); break;
    case Qt::Key_Down: scrollBy(0, stepY); break;
    case Qt::Key_PageUp: sideways ? scrollBy(-page.width(), 0) : scrollBy(0, -page.height()); break;
    case Qt::Key_PageDown: sideways ? scrollBy(page.width(), 0) : scrollBy(0, page.height()); break;
    case Qt::Key_Home: m_view.setScroll(QPoint(0, 0)); break;
    case Qt::Key_End: m_view.setScroll(most); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void PicDraw::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        m_view.setBarThickness(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hbar));
}

void PicDraw::dragEnterEvent(QDragEnterEvent* event)
{
    // Whether it is a picture is found out by opening it, as Open does.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PicDraw::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

} // namespace pictra

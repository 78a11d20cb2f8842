#include "editor/picdraw.h"

#include "editor/twips.h"
#include "tools/pointer.h"

#include <QAccessibleWidget>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QPainter>
#include <QRegion>
#include <algorithm>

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

float twipsX(const QMouseEvent* e)
{
    return float(pixelsToTwips(e->position().x()));
}

float twipsY(const QMouseEvent* e)
{
    return float(pixelsToTwips(e->position().y()));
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
    : QWidget(parent)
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
    resize(m_surface.pixelSize());
    m_surface.onChanged = [this](const QRegion& r) { update(r); };
    m_surface.onResized = [this](QSize s) {
        resize(s);
        update();
    };
}

QRect PicDraw::caretRect() const
{
    return QRect(twipsToPixel(m_caret.left), twipsToPixel(m_caret.top), int(twipsToPixels(Caret::Width)),
                 int(twipsToPixels(Caret::Height)));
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
    return QRect(box.x() + (box.width() - d) / 2, box.y() + (box.height() - d) / 2, d, d);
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
    const QRect raster(QPoint(0, 0), m_surface.pixelSize());
    const QRect inside = r & raster;
    // A blank raster is shown without filling its pixels.
    if (const std::optional<QRgb> blank = m_surface.blankColour())
        p.fillRect(inside, QColor::fromRgb(*blank));
    else if (!inside.isEmpty())
        p.drawImage(inside.topLeft(), m_surface.raster(), inside);
    // Beyond the raster (only while a resize is pending) stays background.
    if (!raster.contains(r))
        for (const QRect& outside : QRegion(r).subtracted(QRegion(raster)))
            p.fillRect(outside, m_surface.backColor().toQColor());
    if (m_shape2Visible) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(shape2Rect());
    }
    if (m_caret.visible) {
        p.setPen(QPen(SystemColour::WindowText.toQColor(), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(caretRect().adjusted(0, 0, -1, -1));
    }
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
    if (m_input)
        m_input->picDraw_MouseDown(buttonValue(event->button()), shiftValue(event->modifiers()), twipsX(event),
                                   twipsY(event));
    emit pointerHandled();
}

void PicDraw::mouseMoveEvent(QMouseEvent* event)
{
    if (m_input)
        m_input->picDraw_MouseMove(buttonValue(event->buttons()), shiftValue(event->modifiers()), twipsX(event),
                                   twipsY(event));
    emit pointerHandled();
}

void PicDraw::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_input) {
        m_input->picDraw_MouseUp(buttonValue(event->button()), shiftValue(event->modifiers()), twipsX(event),
                                 twipsY(event));
        // A click is a press and a release over the surface; the release that
        // ends a double click brings no further click.
        if (!m_releaseEndsDoubleClick && rect().contains(event->position().toPoint()))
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

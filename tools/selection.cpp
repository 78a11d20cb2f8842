#include "tools/selection.h"

#include "editor/surface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace pictra {

namespace {
QRect within(const Surface& surface, const QRect& r)
{
    return r & QRect(QPoint(0, 0), surface.pixelSize());
}

// The picture's own pixel format, opaque: transparent parts show the background.
QImage opaqueOn(const QImage& pixels, const QImage& raster, QRgb background)
{
    const QImage::Format format = raster.isNull() ? QImage::Format_RGB32 : raster.format();
    if (pixels.format() == format && !pixels.hasAlphaChannel())
        return pixels;
    QImage out(pixels.size(), format);
    if (out.isNull())
        return out;
    out.fill(background);
    QPainter(&out).drawImage(QPoint(0, 0), pixels);
    return out;
}
} // namespace

void Selection::changed(const QRect& before)
{
    if (onChanged)
        onChanged(before | m_rect);
}

void Selection::drawIn(Surface& surface, const QImage& pixels, QPoint at)
{
    const QRect r = within(surface, QRect(at, pixels.size()));
    if (r.isEmpty())
        return;
    const std::size_t bytes = std::size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(surface.scanLine(y) + r.left(),
                    reinterpret_cast<const QRgb*>(pixels.constScanLine(y - at.y())) + (r.left() - at.x()), bytes);
    surface.wrote(r);
}

void Selection::mark(Surface& surface, const QRect& rect)
{
    putDown(surface);
    const QRect before = m_rect;
    m_rect = within(surface, rect);
    changed(before);
}

void Selection::lift(Surface& surface)
{
    if (floating() || !active())
        return;
    const QRect r = within(surface, m_rect);
    m_rect = r;
    if (r.isEmpty())
        return;
    m_pixels = surface.raster().copy(r);
    if (m_pixels.isNull())
        return; // no memory for them: the pixels stay down
    const QRgb background = surface.backColor().resolve();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(surface.scanLine(y) + r.left(), r.width(), background);
    surface.wrote(r);
    place(surface);
}

void Selection::setFloating(Surface& surface, const QImage& pixels, QPoint at)
{
    clear(surface);
    m_pixels = opaqueOn(pixels, surface.raster(), surface.backColor().resolve());
    if (m_pixels.isNull())
        return;
    const QRect before = m_rect;
    m_rect = QRect(at, m_pixels.size());
    place(surface);
    changed(before);
}

void Selection::place(Surface& surface)
{
    if (!floating() || m_placed)
        return;
    m_underRect = within(surface, m_rect);
    m_under = surface.raster().copy(m_underRect);
    drawIn(surface, m_pixels, m_rect.topLeft());
    m_placed = true;
    changed(m_rect);
}

void Selection::carry(Surface& surface)
{
    if (!floating() || !m_placed)
        return;
    drawIn(surface, m_under, m_underRect.topLeft());
    m_under = QImage();
    m_placed = false;
    changed(m_rect);
}

void Selection::moveTo(Surface& surface, QPoint topLeft)
{
    if (topLeft == m_rect.topLeft())
        return;
    const QRect before = m_rect;
    const bool placed = m_placed;
    carry(surface);
    m_rect.moveTopLeft(topLeft);
    if (placed)
        place(surface);
    changed(before);
}

void Selection::putDown(Surface& surface)
{
    place(surface);
    m_pixels = QImage();
    m_under = QImage();
    m_placed = false;
    // What lies outside the picture went with them.
    const QRect before = m_rect;
    m_rect = within(surface, m_rect);
    changed(before);
}

void Selection::clear(Surface& surface)
{
    putDown(surface);
    const QRect before = m_rect;
    m_rect = QRect();
    gesture = Gesture::None;
    changed(before);
}

void Selection::forget()
{
    const QRect before = m_rect;
    m_rect = QRect();
    m_pixels = QImage();
    m_under = QImage();
    m_placed = false;
    gesture = Gesture::None;
    changed(before);
}

void Selection::replaceFloating(Surface& surface, const QImage& pixels)
{
    if (!floating() || pixels.isNull())
        return;
    const QRect before = m_rect;
    carry(surface);
    m_pixels = pixels;
    m_rect.setSize(pixels.size());
    place(surface);
    changed(before);
}

void Selection::erase(Surface& surface)
{
    if (floating()) {
        carry(surface);
        m_pixels = QImage();
        changed(m_rect);
        return;
    }
    const QRect r = within(surface, m_rect);
    if (r.isEmpty())
        return;
    const QRgb background = surface.backColor().resolve();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(surface.scanLine(y) + r.left(), r.width(), background);
    surface.wrote(r);
}

QImage Selection::content(const Surface& surface) const
{
    if (floating())
        return m_pixels;
    return surface.raster().copy(within(surface, m_rect));
}

int Selection::handleAt(QPointF p, double reach) const
{
    if (!active())
        return 0;
    // The handles lie on the outline, which runs around the pixels' outer edges.
    const double left = m_rect.left(), top = m_rect.top();
    const double right = m_rect.right() + 1.0, bottom = m_rect.bottom() + 1.0;
    const double midX = (left + right) / 2, midY = (top + bottom) / 2;
    // A small rectangle keeps its middle for moving it.
    const double reachX = std::min(reach, m_rect.width() / 4.0);
    const double reachY = std::min(reach, m_rect.height() / 4.0);
    const auto near = [](double a, double b, double r) { return std::abs(a - b) < r; };
    int sides = 0;
    if (near(p.x(), left, reachX))
        sides |= Left;
    else if (near(p.x(), right, reachX))
        sides |= Right;
    else if (!near(p.x(), midX, reachX))
        return 0;
    if (near(p.y(), top, reachY))
        sides |= Top;
    else if (near(p.y(), bottom, reachY))
        sides |= Bottom;
    else if (!near(p.y(), midY, reachY))
        return 0;
    // The middle of the rectangle is no handle.
    return sides;
}

} // namespace pictra

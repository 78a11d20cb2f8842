#include "editor/view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pictra {

namespace {

// Steps of about a third or a half, through 100 %.
constexpr std::array<double, 19> ZoomSteps{1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2,
                                           2.0 / 3,  1.0,      1.5,     2.0,     3.0,     4.0,     6.0,
                                           8.0,      12.0,     16.0,    24.0,    32.0};

// The picture pixel a content pixel's centre falls in, unclamped.
long long rawIndex(long long content, double zoom)
{
    return (long long)std::floor((double(content) + 0.5) / zoom);
}

} // namespace

int View::pictureIndex(int content, int first, int length) const
{
    const long long p = rawIndex(content, m_zoom) - first;
    return int(std::clamp<long long>(p, 0, std::max(0, length - 1)));
}

int View::firstContent(int p) const
{
    long long c = (long long)std::ceil(double(p) * m_zoom - 0.5);
    // The estimate can be one off where the division rounds.
    while (rawIndex(c - 1, m_zoom) >= p)
        --c;
    while (rawIndex(c, m_zoom) < p)
        ++c;
    return int(std::clamp<long long>(c, -2000000000, 2000000000));
}

QSize View::content() const
{
    const auto length = [this](int picture) { return picture <= 0 ? 0 : std::max(1, firstContent(picture)); };
    return QSize(length(m_picture.width()), length(m_picture.height()));
}

QPoint View::maxScroll() const
{
    const QSize c = content();
    return QPoint(std::max(0, c.width() - m_viewport.width()), std::max(0, c.height() - m_viewport.height()));
}

void View::layOut()
{
    if (m_fitting && !m_picture.isEmpty() && !m_room.isEmpty()) {
        const double z = std::min({1.0, double(m_room.width()) / m_picture.width(),
                                   double(m_room.height()) / m_picture.height()});
        m_zoom = std::clamp(z, MinZoom, MaxZoom);
    }
    const QSize c = content();
    bool h = c.width() > m_room.width();
    bool v = c.height() > m_room.height();
    // One bar can make the other needed.
    if (h && !v)
        v = c.height() > m_room.height() - m_bar;
    if (v && !h)
        h = c.width() > m_room.width() - m_bar;
    m_horizontalBar = h;
    m_verticalBar = v;
    const QSize available(std::max(0, m_room.width() - (v ? m_bar : 0)), std::max(0, m_room.height() - (h ? m_bar : 0)));
    m_viewport = c.boundedTo(available);
    const QPoint most = maxScroll();
    m_scroll = QPoint(std::clamp(m_scroll.x(), 0, most.x()), std::clamp(m_scroll.y(), 0, most.y()));
}

void View::setRoom(QSize pixels)
{
    m_room = pixels.expandedTo(QSize(0, 0));
    layOut();
    if (onChanged)
        onChanged();
}

void View::setPicture(QSize pixels)
{
    m_picture = pixels.expandedTo(QSize(0, 0));
    layOut();
    if (onChanged)
        onChanged();
}

void View::setBarThickness(int pixels)
{
    m_bar = std::max(0, pixels);
    layOut();
    if (onChanged)
        onChanged();
}

void View::setScroll(QPoint contentPixels)
{
    const QPoint before = m_scroll;
    m_scroll = contentPixels;
    layOut();
    if (m_scroll != before && onChanged)
        onChanged();
}

void View::setZoom(double zoom, QPointF anchor)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    const QPoint pixel = pixelAt(anchor);
    const QPointF at = toPicture(anchor);
    m_fitting = false;
    m_zoom = zoom;
    layOut();
    // The anchor's picture point where it was on the screen, then the
    // nearest scroll that keeps its pixel under it.
    const QPointF wanted(at.x() * zoom - anchor.x(), at.y() * zoom - anchor.y());
    QPoint scroll(int(std::lround(wanted.x())), int(std::lround(wanted.y())));
    for (const int d : {0, -1, 1, -2, 2}) {
        m_scroll.setX(scroll.x() + d);
        if (pixelAt(anchor).x() == pixel.x()) {
            scroll.setX(scroll.x() + d);
            break;
        }
    }
    for (const int d : {0, -1, 1, -2, 2}) {
        m_scroll.setY(scroll.y() + d);
        if (pixelAt(anchor).y() == pixel.y()) {
            scroll.setY(scroll.y() + d);
            break;
        }
    }
    m_scroll = scroll;
    layOut();
    if (onChanged)
        onChanged();
}

void View::fit()
{
    m_fitting = true;
    m_scroll = QPoint();
    layOut();
    if (onChanged)
        onChanged();
}

void View::showWhole()
{
    if (m_picture.width() > m_room.width() || m_picture.height() > m_room.height()) {
        fit();
        return;
    }
    m_fitting = false;
    m_zoom = 1;
    m_scroll = QPoint();
    layOut();
    if (onChanged)
        onChanged();
}

double View::nextZoomIn(double zoom)
{
    for (const double step : ZoomSteps)
        if (step > zoom * (1 + 1e-9))
            return step;
    return MaxZoom;
}

double View::nextZoomOut(double zoom)
{
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < zoom * (1 - 1e-9))
            return *it;
    return MinZoom;
}

QPoint View::pixelAt(QPointF viewportPos) const
{
    const auto index = [this](double pos, int scroll) {
        const long long c = (long long)std::floor(pos) + scroll;
        return int(std::clamp<long long>(rawIndex(c, m_zoom), -1000000000, 1000000000));
    };
    return QPoint(index(viewportPos.x(), m_scroll.x()), index(viewportPos.y(), m_scroll.y()));
}

QPointF View::toPicture(QPointF viewportPos) const
{
    const QPoint pixel = pixelAt(viewportPos);
    // Within the pixel shown under the position, short of its far edge by
    // more than a float's step at the largest picture's far edge in twips.
    constexpr double Inside = 63.0 / 64;
    const auto within = [](double pos, int p) { return std::clamp(pos, double(p), p + Inside); };
    return QPointF(within((viewportPos.x() + m_scroll.x()) / m_zoom, pixel.x()),
                   within((viewportPos.y() + m_scroll.y()) / m_zoom, pixel.y()));
}

QRect View::toViewport(const QRect& picturePixels) const
{
    if (picturePixels.isEmpty())
        return {};
    const int left = firstContent(picturePixels.left());
    const int top = firstContent(picturePixels.top());
    const int right = firstContent(picturePixels.right() + 1) - 1;
    const int bottom = firstContent(picturePixels.bottom() + 1) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-m_scroll);
}

QRect View::toPictureRect(const QRect& viewportPixels) const
{
    if (viewportPixels.isEmpty())
        return {};
    const QRect c = viewportPixels.translated(m_scroll);
    return QRect(QPoint(pictureX(c.left()), pictureY(c.top())), QPoint(pictureX(c.right()), pictureY(c.bottom())));
}

void View::render(QImage& out, const QRect& area, const QImage& raster, QPoint at) const
{
    if (area.isEmpty() || raster.isNull() || out.isNull())
        return;
    const int width = std::min(area.width(), out.width());
    const int height = std::min(area.height(), out.height());
    m_columns.resize(std::size_t(width));
    for (int i = 0; i < width; ++i)
        m_columns[std::size_t(i)] = pictureIndex(area.left() + i + m_scroll.x(), at.x(), raster.width());
    int previous = -1;
    for (int j = 0; j < height; ++j) {
        const int y = pictureIndex(area.top() + j + m_scroll.y(), at.y(), raster.height());
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(j));
        if (y == previous) {
            // Rows of one picture row repeat when zoomed in.
            std::memcpy(to, out.constScanLine(j - 1), std::size_t(width) * 4);
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(raster.constScanLine(y));
        for (int i = 0; i < width; ++i)
            to[i] = from[m_columns[std::size_t(i)]];
        previous = y;
    }
}

} // namespace pictra

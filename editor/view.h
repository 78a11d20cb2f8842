#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

namespace pictra {

// How the surface shows the picture: a zoom and a scroll position within the
// room the window gives it. The one place that maps the surface's pixels
// (the viewport's) to the picture's and back. Content pixels are the
// picture's pixels scaled by the zoom; the viewport shows the content from
// the scroll position on. Content pixel c shows the picture pixel its centre
// falls in, so every shown pixel is one picture pixel's exact colour.
class View {
public:
    static constexpr double MinZoom = 1.0 / 16;
    static constexpr double MaxZoom = 32;

    double zoom() const { return m_zoom; }
    QPoint scroll() const { return m_scroll; }
    QSize picture() const { return m_picture; }
    QSize room() const { return m_room; }
    // The picture scaled by the zoom.
    QSize content() const;
    // The part of the room that shows the picture: the room less the scroll
    // bars, no larger than the content.
    QSize viewport() const { return m_viewport; }
    bool horizontalBar() const { return m_horizontalBar; }
    bool verticalBar() const { return m_verticalBar; }
    // The farthest scroll position.
    QPoint maxScroll() const;

    void setRoom(QSize pixels);
    void setPicture(QSize pixels);
    // The scroll bars' thickness, which the room loses to them.
    void setBarThickness(int pixels);
    void setScroll(QPoint contentPixels);
    // Zooms keeping the picture pixel under the anchor (viewport pixels)
    // under it, as far as the scroll range allows.
    void setZoom(double zoom, QPointF anchor);
    void setZoom(double zoom) { setZoom(zoom, QPointF(m_viewport.width() / 2.0, m_viewport.height() / 2.0)); }
    void zoomIn(QPointF anchor) { setZoom(nextZoomIn(m_zoom), anchor); }
    void zoomOut(QPointF anchor) { setZoom(nextZoomOut(m_zoom), anchor); }
    // The whole picture in the room, at most at 100 %; it stays fitted as
    // the room or the picture change, until the zoom is set.
    void fit();
    bool fitting() const { return m_fitting; }
    // What a brought picture (opened, pasted, restored) is shown at: whole,
    // at 100 % when it fits the room, otherwise fitted.
    void showWhole();

    static double nextZoomIn(double zoom);
    static double nextZoomOut(double zoom);

    // The picture pixel a content pixel shows (clamped to the picture).
    int pictureX(int contentX) const { return pictureIndex(contentX, m_picture.width()); }
    int pictureY(int contentY) const { return pictureIndex(contentY, m_picture.height()); }
    // The picture pixel under a viewport position.
    QPoint pixelAt(QPointF viewportPos) const;
    // The picture position (in pixels, continuous) under a viewport
    // position, always within the pixel pixelAt() gives.
    QPointF toPicture(QPointF viewportPos) const;
    // The viewport pixels that show any of these picture pixels.
    QRect toViewport(const QRect& picturePixels) const;
    // The picture pixels the viewport pixels of this rectangle show.
    QRect toPictureRect(const QRect& viewportPixels) const;

    // Writes the viewport pixels of `area` into `out` (at out's top left)
    // from the picture's raster, each the exact colour of its picture pixel.
    void render(QImage& out, const QRect& area, const QImage& raster) const { render(out, area, raster, {}); }
    // The same for pixels lying over the picture with their top left at
    // picture pixel `at` (floating pixels).
    void render(QImage& out, const QRect& area, const QImage& raster, QPoint at) const;

    // The zoom, the scroll or the viewport changed: show everything again.
    std::function<void()> onChanged;

private:
    int pictureIndex(int content, int pictureLength) const { return pictureIndex(content, 0, pictureLength); }
    // The same within pixels first .. first + length - 1, from the first.
    int pictureIndex(int content, int first, int length) const;
    // The first content pixel that shows picture pixel p or one after it.
    int firstContent(int p) const;
    void layOut();

    double m_zoom = 1;
    bool m_fitting = false;
    QPoint m_scroll;
    QSize m_picture;
    QSize m_room;
    QSize m_viewport;
    int m_bar = 0;
    bool m_horizontalBar = false;
    bool m_verticalBar = false;
    mutable std::vector<int> m_columns; // render's column table, kept for its memory
};

} // namespace pictra

#include "editor/surface.h"

#include "editor/errors.h"
#include "editor/fonts.h"
#include "editor/rasterimage.h"
#include "editor/twips.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace pictra {

namespace {
int pixelLength(double twips)
{
    return std::max(0, twipsToPixel(twips));
}

} // namespace

QImage Surface::unfilledImage(QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    QImage img = newRasterImage(pixels);
    if (img.isNull())
        throw AppError(AppError::OutOfMemory);
    return img;
}

QImage Surface::blankImage(QSize pixels, QRgb fill)
{
    QImage img = unfilledImage(pixels);
    if (!img.isNull())
        img.fill(fill);
    return img;
}

QImage& Surface::pixels() const
{
    if (m_blank) {
        m_image.fill(m_blankFill);
        m_blank = false;
    }
    return m_image;
}

QImage& Surface::writablePixels()
{
    dropTileCopy();
    return pixels();
}

std::optional<QRgb> Surface::blankColour() const
{
    if (m_blank)
        return m_blankFill;
    return std::nullopt;
}

QImage Surface::blankTile(QSize size)
{
    for (const QImage& t : m_blankTiles)
        if (t.size() == size)
            return t;
    m_blankTiles.push_back(blankImage(size, m_blankFill));
    return m_blankTiles.back();
}

Surface::Surface(double widthTwips, double heightTwips)
    : m_foreColor(SystemColour::WindowText),
      m_backColor(Colour::rgb(255, 255, 255)),
      m_font(designFont(QStringLiteral("News Gothic MT"), 8.25)),
      m_width(widthTwips),
      m_height(heightTwips)
{
    m_image = unfilledImage(QSize(pixelLength(m_width), pixelLength(m_height)));
    m_blank = true;
    m_blankFill = m_backColor.resolve();
}

Surface::~Surface()
{
    dropTileCopy();
}

void Surface::setDrawWidth(int pixels)
{
    if (pixels < 1)
        throw AppError(AppError::InvalidPropertyValue);
    m_drawWidth = pixels;
}

void Surface::setCurrent(double x, double y)
{
    m_currentX = x;
    m_currentY = y;
}

QPainter* Surface::painter()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter)
        m_painter.emplace(&writablePixels());
    return &*m_painter;
}

void Surface::touch(const QRegion& pixels)
{
    const QRegion changed = pixels.intersected(m_image.rect());
    if (changed.isEmpty())
        return;
    dropTileCopy(); // copies of what was there before
    m_pictureIsRaster = false;
    m_dirty += changed;
    // Exact for the few lines of a move; many small writes repaint their box.
    if (m_dirty.rectCount() > 16)
        m_dirty = m_dirty.boundingRect();
    if (m_tiles.empty())
        return;
    const QRect r = changed.boundingRect();
    for (int ty = r.top() / TileSize; ty <= r.bottom() / TileSize; ++ty)
        for (int tx = r.left() / TileSize; tx <= r.right() / TileSize; ++tx) {
            const auto i = std::size_t(ty * m_tileColumns + tx);
            m_tiles[i] = QImage();
            m_tileIds[i] = 0;
        }
}

QRect Surface::tileRect(QSize raster, std::size_t i)
{
    const auto columns = std::size_t((raster.width() + TileSize - 1) / TileSize);
    const int x = int(i % columns) * TileSize;
    const int y = int(i / columns) * TileSize;
    return QRect(x, y, std::min(TileSize, raster.width() - x), std::min(TileSize, raster.height() - y));
}

std::vector<QImage> Surface::copyTiles(const QImage& raster, const std::vector<std::size_t>& which,
                                       const std::atomic<bool>* cancel)
{
    std::vector<QSize> sizes;
    sizes.reserve(which.size());
    for (const std::size_t i : which)
        sizes.push_back(tileRect(raster.size(), i).size());
    std::vector<QImage> tiles = newRasterTiles(sizes);
    for (std::size_t k = 0; k < which.size(); ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const QRect r = tileRect(raster.size(), which[k]);
        if (!tiles[k].isNull())
            for (int row = 0; row < r.height(); ++row)
                std::memcpy(tiles[k].scanLine(row), raster.constScanLine(r.y() + row) + std::size_t(r.x()) * 4,
                            std::size_t(r.width()) * 4);
    }
    return tiles;
}

void Surface::forgetTiles()
{
    dropTileCopy();
    m_tiles.clear();
    m_tileIds.clear();
    m_tileColumns = 0;
}

void Surface::prepareFirstSnapshot()
{
    if (!std::exchange(m_tileCopyWanted, false))
        return;
    constexpr qsizetype Worthwhile = qsizetype(2) << 20; // smaller ones take a millisecond or two
    if (m_blank || m_image.isNull() || m_image.sizeInBytes() < Worthwhile)
        return;
    auto copy = std::make_unique<TileCopy>();
    std::vector<std::size_t> all(std::size_t((m_image.width() + TileSize - 1) / TileSize) *
                                 std::size_t((m_image.height() + TileSize - 1) / TileSize));
    std::iota(all.begin(), all.end(), std::size_t(0));
    // The raster is shared with the thread: writing it meanwhile would copy
    // it, but every writer drops or takes the copies first.
    copy->tiles = std::async(std::launch::async, [image = m_image, all = std::move(all), cancel = &copy->cancel] {
        return copyTiles(image, all, cancel);
    });
    m_tileCopy = std::move(copy);
}

void Surface::takeTileCopy()
{
    m_tileCopyWanted = false;
    if (!m_tileCopy)
        return;
    std::vector<QImage> tiles = m_tileCopy->tiles.get();
    m_tileCopy.reset();
    const int columns = (m_image.width() + TileSize - 1) / TileSize;
    const int rows = (m_image.height() + TileSize - 1) / TileSize;
    if (m_tiles.empty() && tiles.size() == std::size_t(columns) * std::size_t(rows)) {
        m_tiles = std::move(tiles);
        m_tileIds.assign(m_tiles.size(), 0);
        m_tileColumns = columns;
    }
}

void Surface::dropTileCopy()
{
    m_tileCopyWanted = false;
    if (!m_tileCopy)
        return;
    m_tileCopy->cancel = true;
    m_tileCopy.reset(); // waits for the thread, which stops within a tile
}

Picture Surface::snapshot()
{
    return takeSnapshot(true);
}

Picture Surface::snapshotToLetGo()
{
    // A picture brought and not written yet is shared with the raster until
    // the first snapshot's copies replace it: those are kept in any case.
    return takeSnapshot(m_pictureIsRaster);
}

Picture Surface::takeSnapshot(bool keepCopies)
{
    flush();
    takeTileCopy();
    Picture p;
    p.m_beyond = m_store; // shared: never written in place
    if (m_image.isNull())
        return p;
    const int columns = (m_image.width() + TileSize - 1) / TileSize;
    const int rows = (m_image.height() + TileSize - 1) / TileSize;
    if (m_tiles.empty()) {
        m_tiles.resize(std::size_t(columns * rows));
        m_tileIds.assign(m_tiles.size(), 0);
        m_tileColumns = columns;
    }
    for (quint64& id : m_tileIds)
        if (id == 0)
            id = Picture::newTileId();
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i].isNull())
            missing.push_back(i);
    p.m_size = m_image.size();
    p.m_tileSize = TileSize;
    p.m_columns = columns;
    p.m_ids = m_tileIds;
    if (m_blank) {
        // Blank tiles stay valid when the raster is filled: they hold what it
        // will. Shared by every snapshot, so they are kept in any case.
        for (const std::size_t i : missing)
            m_tiles[i] = blankTile(tileRect(m_image.size(), i).size());
        missing.clear();
    }
    std::vector<QImage> fresh;
    if (!missing.empty())
        fresh = copyTiles(m_image, missing);
    if (keepCopies) {
        for (std::size_t k = 0; k < missing.size(); ++k)
            m_tiles[missing[k]] = std::move(fresh[k]);
        p.m_tiles = m_tiles;
        if (std::exchange(m_pictureIsRaster, false))
            m_picture = p;
        return p;
    }
    p.m_tiles = m_tiles;
    for (std::size_t k = 0; k < missing.size(); ++k)
        p.m_tiles[missing[k]] = std::move(fresh[k]);
    return p;
}

void Surface::drawLinePixels(QPoint a, QPoint b, QRgb colour)
{
    const int w = m_drawWidth;
    const bool startUnchanged =
        w <= 1 && !m_blank && m_image.valid(a) && m_image.pixel(a) == (colour | 0xFF000000u);
    // A one-pixel dot on a pixel of its colour changes nothing; the thin
    // brush ends every move with one where its line just ended.
    if (a == b && startUnchanged)
        return;
    QPainter* p = painter();
    if (!p)
        return;
    // Wide pens have round ends and joins; the one-pixel pen is cosmetic.
    QPen pen(QColor::fromRgb(colour), w <= 1 ? 0 : w, Qt::SolidLine,
             w <= 1 ? Qt::SquareCap : Qt::RoundCap, Qt::RoundJoin);
    p->setPen(pen);
    if (a == b)
        p->drawPoint(a);
    else
        p->drawLine(a, b);
    // Both ends inside: QRect::normalized() would leave out a column or row.
    const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    if (w > 1) {
        const int m = w / 2 + 2;
        touch(box.adjusted(-m, -m, m, m));
        return;
    }
    // A one-pixel line stays within the box of its ends, and its start is
    // mostly the end of the line before, in this colour already. Repainting
    // exactly what changed keeps a move's repaint clear of the one before,
    // which the display server would otherwise have to finish first.
    QRegion changed(box);
    if (startUnchanged)
        changed -= QRect(a, QSize(1, 1));
    touch(changed);
}

void Surface::lineTo(double x, double y)
{
    lineTo(x, y, m_foreColor);
}

void Surface::lineTo(double x, double y, Colour colour)
{
    line(m_currentX, m_currentY, x, y, colour);
}

void Surface::line(double x1, double y1, double x2, double y2, Colour colour)
{
    drawLinePixels(QPoint(twipsToPixel(x1), twipsToPixel(y1)), QPoint(twipsToPixel(x2), twipsToPixel(y2)),
                   colour.resolve());
    setCurrent(x2, y2);
}

void Surface::circle(double x, double y, double radius)
{
    setCurrent(x, y);
    if (m_image.isNull())
        return;
    const QPoint c(twipsToPixel(x), twipsToPixel(y));
    const double r = std::abs(twipsToPixels(radius));
    const int w = m_drawWidth;
    const QRgb colour = m_foreColor.resolve();
    if (w <= 1) {
        plotCircle(c, circlePixelRadius(radius), colour);
        return;
    }
    QPainter* p = painter();
    p->setPen(QPen(QColor::fromRgb(colour), w));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QPointF(c), r, r);
    const int m = int(std::ceil(r)) + w / 2 + 2;
    touch(QRect(c.x() - m, c.y() - m, 2 * m + 1, 2 * m + 1));
}

int Surface::circlePixelRadius(double radius) const
{
    if (m_drawWidth > 1)
        return -1;
    return int(std::lround(std::min(std::abs(twipsToPixels(radius)), 1e6)));
}

void Surface::plotCircle(QPoint c, int r, QRgb colour)
{
    // Midpoint circle straight into the raster: one pixel wide, exact.
    QImage& img = writablePixels();
    const int width = img.width();
    const int height = img.height();
    auto plot = [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < width && py < height)
            reinterpret_cast<QRgb*>(img.scanLine(py))[px] = colour;
    };
    int dx = r;
    int dy = 0;
    int err = 1 - r;
    while (dx >= dy) {
        plot(c.x() + dx, c.y() + dy);
        plot(c.x() - dx, c.y() + dy);
        plot(c.x() + dx, c.y() - dy);
        plot(c.x() - dx, c.y() - dy);
        plot(c.x() + dy, c.y() + dx);
        plot(c.x() - dy, c.y() + dx);
        plot(c.x() + dy, c.y() - dx);
        plot(c.x() - dy, c.y() - dx);
        ++dy;
        if (err < 0) {
            err += 2 * dy + 1;
        } else {
            --dx;
            err += 2 * (dy - dx) + 1;
        }
    }
    touch(QRect(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1));
}

std::optional<Colour> Surface::point(double x, double y) const
{
    const int px = twipsToPixel(x);
    const int py = twipsToPixel(y);
    if (!m_image.valid(px, py))
        return std::nullopt;
    if (m_blank)
        return Colour::fromQRgb(m_blankFill);
    return Colour::fromQRgb(m_image.pixel(px, py));
}

void Surface::print(const QString& text)
{
    QFont f = m_font;
    f.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(f, &m_image);
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const int lineHeight = fm.height();
    if (QPainter* p = painter()) {
        p->setPen(QPen(m_foreColor.toQColor(), 0));
        p->setFont(f);
        int y = twipsToPixel(m_currentY);
        int x = twipsToPixel(m_currentX);
        for (const QString& line : lines) {
            const QPoint baseline(x, y + fm.ascent());
            p->drawText(baseline, line);
            // Descenders, stacked accents and italic overhang leave the line
            // box: the glyphs' outlines and the font's ink bounds (for bitmap
            // fonts) cover them, the margin what hinting moves.
            QPainterPath outline;
            outline.addText(baseline, f, line);
            const QRect ink = outline.boundingRect().toAlignedRect() | fm.boundingRect(line).translated(baseline)
                              | QRect(x, y, fm.horizontalAdvance(line), lineHeight);
            touch(ink.adjusted(-2, -2, 2, 2));
            // Further lines start at the left edge.
            x = 0;
            y += lineHeight;
        }
    }
    m_currentX = 0;
    m_currentY += pixelsToTwips(double(lineHeight) * double(lines.size()));
}

QImage Surface::image()
{
    flush();
    if (m_blank)
        return blankImage(m_image.size(), m_blankFill);
    return m_image.copy();
}

void Surface::clearTo(QRgb fill)
{
    flush();
    m_store = QImage();
    forgetTiles();
    if (fill != m_blankFill)
        m_blankTiles.clear();
    m_blankFill = fill;
    if (!m_image.isNull()) {
        // Filled when first drawn on; until then it shows as its colour.
        m_blank = true;
        touch(m_image.rect());
    }
}

bool Surface::fitsAsTiles(const Picture& picture) const
{
    return picture.tileSize() == TileSize && picture.size() == m_image.size() && !m_image.isNull();
}

QSize Surface::currentPixels() const
{
    return QSize(pixelLength(m_width), pixelLength(m_height));
}

void Surface::drawPicture()
{
    m_store = QImage();
    if (m_picture.isNull())
        return;
    const QImage& beyond = m_picture.beyond();
    if (fitsAsTiles(m_picture)) {
        // A snapshot of this raster: its tiles go back in place and stay
        // valid copies, so the next snapshot copies nothing.
        dropTileCopy();
        const auto& tiles = m_picture.tiles();
        const int columns = m_picture.columns();
        m_blank = false; // the tiles cover every pixel
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const QImage& t = tiles[i];
            const int x = int(i % std::size_t(columns)) * TileSize;
            const int y = int(i / std::size_t(columns)) * TileSize;
            for (int row = 0; row < t.height(); ++row)
                std::memcpy(m_image.scanLine(y + row) + std::size_t(x) * 4, t.constScanLine(row),
                            std::size_t(t.width()) * 4);
        }
        m_dirty |= m_image.rect();
        m_tiles = tiles;
        m_tileIds = m_picture.tileIds();
        m_tileIds.resize(m_tiles.size()); // unnamed: named at the next snapshot
        m_tileColumns = columns;
        m_store = beyond;
        return;
    }
    const QImage img = m_picture.toImage();
    const QSize current = currentPixels();
    const QSize extent = img.size().expandedTo(beyond.size());
    if (beyond.isNull() && current.expandedTo(extent) == current) {
        if (QPainter* p = painter()) {
            p->drawImage(QPoint(0, 0), img);
            touch(QRect(QPoint(0, 0), img.size()));
        }
        return;
    }
    // What the picture holds past the surface's edges is kept, as for a
    // surface that shrank: growing the surface shows it.
    QImage all = blankImage(extent.expandedTo(current), m_backColor.resolve());
    {
        QPainter p(&all);
        p.drawImage(QPoint(0, 0), beyond);
        p.drawImage(QPoint(0, 0), img);
    }
    if (QPainter* p = painter()) {
        p->drawImage(QPoint(0, 0), all);
        touch(m_image.rect());
    }
    if (all.size() != current)
        m_store = all;
}

void Surface::setPicture(const QImage& picture)
{
    if (picture.hasAlphaChannel()) {
        // Transparent parts show the background colour.
        QImage opaque = blankImage(picture.size(), m_backColor.resolve());
        QPainter(&opaque).drawImage(QPoint(0, 0), picture);
        setPicture(Picture::fromImage(opaque));
        return;
    }
    setPicture(Picture::fromImage(picture));
}

void Surface::setPicture(const Picture& picture)
{
    m_picture = picture;
    m_pictureIsRaster = false;
    if (fitsAsTiles(picture))
        flush(); // it covers everything: no need to clear first
    else
        clearTo(m_backColor.resolve());
    drawPicture();
    flush();
}

void Surface::takeBlankRaster(QSize size)
{
    // Allocated first: a picture that does not fit leaves the drawing as it was.
    takeRaster(unfilledImage(size), size, true);
}

void Surface::takeRaster(QImage raster, QSize size, bool blank)
{
    flush();
    forgetTiles();
    m_store = QImage();
    m_blankTiles.clear();
    m_image = std::move(raster);
    m_blank = blank && !m_image.isNull();
    m_blankFill = m_backColor.resolve();
    m_width = pixelsToTwips(size.width());
    m_height = pixelsToTwips(size.height());
    if (onResized)
        onResized(size);
}

void Surface::bringPicture(const QImage& picture, QSize least)
{
    takeBlankRaster(picture.size().expandedTo(least).expandedTo(QSize(0, 0)));
    if (!picture.isNull() && !m_image.isNull()) {
        if (picture.size() == m_image.size() && !picture.hasAlphaChannel()) {
            // It covers the raster: copied in, without filling it first.
            m_blank = false;
            QPainter p(&m_image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(0, 0), picture);
        } else {
            // Transparent parts and the rest of the room show the background.
            QPainter(&writablePixels()).drawImage(QPoint(0, 0), picture);
        }
    }
    keepBroughtPicture();
}

void Surface::bringPicture(QImage&& picture, QSize least)
{
    // An opaque picture, held nowhere else, that covers the room becomes
    // the raster itself: opening a large picture copies none of it.
    const QSize size = picture.size();
    if (picture.format() != QImage::Format_RGB32 || size.expandedTo(least) != size || !picture.isDetached() ||
        size.isEmpty())
        return bringPicture(static_cast<const QImage&>(picture), least);
    takeRaster(std::move(picture), size, false);
    keepBroughtPicture();
}

void Surface::keepBroughtPicture()
{
    touch(m_image.rect());
    flush();
    // What a new background colour draws again: the raster, shared, until the
    // first snapshot, then that snapshot's tiles, which the undo ring shares.
    // The picture as read is not kept, nor ever kept twice; every writer
    // takes a snapshot first, so the raster is not copied for the share.
    m_picture = Picture::fromImage(m_image);
    m_pictureIsRaster = true;
    m_tileCopyWanted = true;
}

void Surface::restore(const Picture& picture)
{
    if (!picture.size().isEmpty() && picture.size() != m_image.size())
        takeBlankRaster(picture.size());
    setPicture(picture);
}

void Surface::setBackColor(Colour colour)
{
    m_backColor = colour;
    clearTo(colour.resolve());
    drawPicture();
    flush();
}

void Surface::setWidth(double twips)
{
    if (!(twips >= 0) || !std::isfinite(twips))
        throw AppError(AppError::InvalidPropertyValue);
    resizeRaster(QSize(pixelLength(twips), pixelLength(m_height)));
    m_width = twips;
}

void Surface::setHeight(double twips)
{
    if (!(twips >= 0) || !std::isfinite(twips))
        throw AppError(AppError::InvalidPropertyValue);
    resizeRaster(QSize(pixelLength(m_width), pixelLength(twips)));
    m_height = twips;
}

void Surface::setSize(double widthTwips, double heightTwips)
{
    for (const double twips : {widthTwips, heightTwips})
        if (!(twips >= 0) || !std::isfinite(twips))
            throw AppError(AppError::InvalidPropertyValue);
    resizeRaster(QSize(pixelLength(widthTwips), pixelLength(heightTwips)));
    m_width = widthTwips;
    m_height = heightTwips;
}

void Surface::resizeRaster(QSize pixels)
{
    flush();
    forgetTiles();
    const QSize current = currentPixels();
    if (pixels == current)
        return;
    if ((m_blank || m_image.isNull()) && m_store.isNull()) {
        // Nothing drawn: only the size changes, and the new raster stays blank.
        QImage next = unfilledImage(pixels);
        if (m_image.isNull())
            m_blankFill = m_backColor.resolve();
        m_blankTiles.clear();
        m_image = std::move(next);
        m_blank = true;
        if (onResized)
            onResized(pixels);
        return;
    }
    // Keep everything ever drawn within the largest extent, so shrinking and
    // growing again loses nothing; new area takes the background colour.
    const QSize extent = m_store.size().expandedTo(current).expandedTo(pixels);
    QImage all = blankImage(extent, m_backColor.resolve());
    if (!all.isNull()) {
        QPainter p(&all);
        if (!m_store.isNull())
            p.drawImage(QPoint(0, 0), m_store);
        if (m_blank)
            p.fillRect(m_image.rect(), QColor::fromRgb(m_blankFill));
        else if (!m_image.isNull())
            p.drawImage(QPoint(0, 0), m_image);
    }
    if (pixels.isEmpty()) {
        m_image = QImage();
        m_store = all;
    } else if (extent == pixels) {
        m_image = all;
        m_store = QImage();
    } else {
        // Copied before anything changes: a copy that fails leaves the drawing as it was.
        QImage shown = all.copy(QRect(QPoint(0, 0), pixels));
        if (shown.isNull())
            throw AppError(AppError::OutOfMemory);
        shown.setDotsPerMeterX(DotsPerMetre);
        shown.setDotsPerMeterY(DotsPerMetre);
        m_image = std::move(shown);
        m_store = all;
    }
    m_blank = false;
    if (onResized)
        onResized(pixels);
}

QImage& Surface::writableRaster()
{
    m_painter.reset();
    return writablePixels();
}

QRgb* Surface::scanLine(int y)
{
    // No painter may hold the raster while it is written behind its back.
    m_painter.reset();
    return reinterpret_cast<QRgb*>(writablePixels().scanLine(y));
}

void Surface::flush()
{
    m_painter.reset();
    if (!m_dirty.isEmpty())
        ++m_changes;
    if (!m_dirty.isEmpty() && onChanged) {
        const QRegion r = m_dirty;
        m_dirty = QRegion();
        onChanged(r);
    }
    m_dirty = QRegion();
}

} // namespace pictra

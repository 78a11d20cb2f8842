/*
 * Holds a picture as square tiles laid out row by row, each named by a process-wide counter.
 * fromImage makes one tile covering the whole image, and fromTiles names each tile it is given.
 * toImage joins the tiles by copying rows at four bytes a pixel, and withBeyond draws that result
 * over the kept beyond image, on white.
 */
#include "editor/picture.h"

#include "editor/rasterimage.h"

#include <QPainter>
#include <atomic>
#include <cstring>

namespace pictra {

quint64 Picture::newTileId()
{
    static std::atomic<quint64> last{0};
    // fetch_add returns the old value, so ids start at 1; zero stays free to mean an unnamed tile.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Picture Picture::fromImage(const QImage& image)
{
    Picture p;
    if (image.isNull())
        return p;
    p.m_size = image.size();
    // The larger side is used so one column holds the image: 300x200 gives tile size 300.
    p.m_tileSize = std::max(image.width(), image.height());
    p.m_columns = 1;
    // Tiles are copied four bytes a pixel: other formats would be read past their end.
    p.m_tiles.push_back(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32));
    p.m_ids.push_back(newTileId());
    return p;
}

Picture Picture::fromTiles(QSize size, int tileSize, std::vector<QImage> tiles, QImage beyond)
{
    Picture p;
    p.m_size = size;
    p.m_tileSize = tileSize;
    // Rounds up: width 1000 with tiles of 256 gives 4 columns.
    p.m_columns = tileSize > 0 ? (size.width() + tileSize - 1) / tileSize : 0;
    p.m_tiles = std::move(tiles);
    p.m_ids.resize(p.m_tiles.size());
    for (quint64& id : p.m_ids)
        id = newTileId();
    p.m_beyond = std::move(beyond);
    return p;
}

QImage Picture::toImage() const
{
    if (m_size.isEmpty())
        return {};
    if (m_tiles.size() == 1 && m_tiles.front().size() == m_size)
        return m_tiles.front();
    QImage out = newRasterImage(m_size);
    if (out.isNull())
        return out;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const QImage& t = m_tiles[i];
        // With 4 columns and tiles of 256, tile 5 lands at x 256, y 256.
        const int x = int(i % std::size_t(m_columns)) * m_tileSize;
        const int y = int(i / std::size_t(m_columns)) * m_tileSize;
        for (int row = 0; row < t.height(); ++row)
            std::memcpy(out.scanLine(y + row) + std::size_t(x) * 4, t.constScanLine(row), std::size_t(t.width()) * 4);
    }
    return out;
}

} // namespace pictra

namespace pictra {

QImage Picture::withBeyond() const
{
    QImage image = toImage();
    if (m_beyond.isNull())
        return image;
    // The beyond image is drawn first, so the tiles win where the two overlap.
    QImage all(image.size().expandedTo(m_beyond.size()), QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter p(&all);
    p.drawImage(QPoint(0, 0), m_beyond);
    p.drawImage(QPoint(0, 0), image);
    p.end();
    return all;
}

} // namespace pictra

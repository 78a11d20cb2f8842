#pragma once

#include <QImage>
#include <vector>

namespace pictra {

// A whole picture held as square tiles. Tiles are implicitly shared, so a
// snapshot of a surface shares every tile it has not written since, and
// pictures in the undo ring share the tiles they have in common.
class Picture {
public:
    Picture() = default;
    // A picture that is one tile: the image itself, shared (in the raster's
    // 32-bit format; other formats are converted).
    static Picture fromImage(const QImage& image);
    // A picture of these tiles, row by row (the last column and row cut at
    // the size), with what it keeps beyond its size.
    static Picture fromTiles(QSize size, int tileSize, std::vector<QImage> tiles, QImage beyond = {});

    bool isNull() const { return m_size.isEmpty() && m_beyond.isNull(); }
    QSize size() const { return m_size; }
    int tileSize() const { return m_tileSize; }
    int columns() const { return m_columns; }
    const std::vector<QImage>& tiles() const { return m_tiles; }
    // A name for each tile's pixels: two tiles of the same name hold the same
    // pixels, even when one is a copy made again later. Pictures compared
    // by name need not keep each other's pixels.
    const std::vector<quint64>& tileIds() const { return m_ids; }
    // A name no tile has had before.
    static quint64 newTileId();
    // The pixels as one image (composed when tiled).
    QImage toImage() const;
    // A snapshot also holds what its surface kept beyond its size, from the
    // top left; the tiles take precedence where the two overlap.
    const QImage& beyond() const { return m_beyond; }
    // The pixels with what the picture keeps beyond its size, on white where
    // neither lies: the whole drawing, as its recovery copy holds it.
    QImage withBeyond() const;

    friend bool operator==(const Picture& a, const Picture& b) { return a.toImage() == b.toImage(); }

private:
    friend class Surface;
    QSize m_size;
    int m_tileSize = 0;
    int m_columns = 0;
    std::vector<QImage> m_tiles;
    std::vector<quint64> m_ids;
    QImage m_beyond;
};

} // namespace pictra

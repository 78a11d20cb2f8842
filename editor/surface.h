#pragma once

#include "editor/colour.h"
#include "editor/picture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace pictra {

// The persistent raster behind the drawing surface and its drawing state.
// Coordinates are twips from the top-left corner; drawing is aliased and
// opaque. Operations open one painter lazily; flush() closes it and reports
// the pixels changed since the last flush.
class Surface {
public:
    explicit Surface(double widthTwips = 18495, double heightTwips = 9375);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    Colour foreColor() const { return m_foreColor; }
    void setForeColor(Colour colour) { m_foreColor = colour; }
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels); // below 1 throws AppError 380
    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrent(double x, double y);
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // Line from the current position; the end point becomes current.
    void lineTo(double x, double y);
    void lineTo(double x, double y, Colour colour);
    void line(double x1, double y1, double x2, double y2, Colour colour);
    // Outline in pen colour and width; the centre becomes current.
    void circle(double x, double y, double radius);
    // The pixel radius a one-pixel pen draws a circle of this radius with;
    // -1 with a wider pen, whose circles differ for every radius.
    int circlePixelRadius(double radius) const;
    // The stored colour, or nothing outside the raster.
    std::optional<Colour> point(double x, double y) const;
    // Text with its top-left at the current position; afterwards the current
    // position is at the left edge, one text line lower.
    void print(const QString& text);

    // A copy of the whole raster at the current size.
    QImage image();
    // The raster itself, for showing and reading it without a copy.
    const QImage& raster() const { return pixels(); }
    // The one colour of a raster nothing has been drawn on since it was made
    // or cleared: its pixels are filled only when first needed, so a blank
    // surface costs no memory and can be shown without them.
    std::optional<QRgb> blankColour() const;
    // Fills a blank raster now. A press calls it, so that the first line of
    // its stroke does not wait for a whole raster to be filled.
    void prepareToDraw() { pixels(); }
    // The whole raster as a picture that shares its pixels with the surface:
    // only the tiles written since the last snapshot are copied.
    Picture snapshot();
    // The same, but the copies it makes go with the picture instead of
    // staying for the next snapshot: for a picture written and let go (the
    // recovery record), so that the copies of a stroke's tiles are not held
    // from its release until the next press needs them.
    Picture snapshotToLetGo();
    // Once a brought picture is shown: the copies of its tiles that its first
    // snapshot (a press's) needs are made on a thread of their own, so that
    // the press does not wait for the whole picture to be copied. Writing
    // the raster first drops them; the snapshot waits for them. Nothing to
    // do for a small picture, or when they are made or not needed.
    void prepareFirstSnapshot();
    // Clears to the background and draws the picture (if any) at the top
    // left; what lies outside the surface is kept for when it grows, as is
    // what a snapshot kept beyond its size. Transparent parts show the
    // background colour.
    void setPicture(const QImage& picture);
    void setPicture(const Picture& picture);
    // What Open, Paste and a restore bring: the surface takes the picture's
    // size, grown to `least`, and shows the picture (transparent parts on
    // the background colour). Nothing of the drawing before is kept.
    void bringPicture(const QImage& picture, QSize least);
    void bringPicture(QImage&& picture, QSize least);
    // A snapshot put back at its own size, with what it kept beyond it.
    void restore(const Picture& picture);
    Colour backColor() const { return m_backColor; }
    // Clears to the colour and draws the current picture again.
    void setBackColor(Colour colour);

    double width() const { return m_width; }
    double height() const { return m_height; }
    // A negative size throws AppError 380; a size that cannot be allocated 7.
    void setWidth(double twips);
    void setHeight(double twips);
    // Both at once, with one new raster instead of two; refused whole if
    // either is refused.
    void setSize(double widthTwips, double heightTwips);
    QSize pixelSize() const { return m_image.size(); }

    void flush();
    // How many flushes reported changed pixels: it differs whenever the
    // picture may have changed.
    quint64 changeCount() const { return m_changes; }

    // Direct writing for effects that compute whole rows themselves: a
    // writable row of the raster (0 <= y < pixel height), valid until the
    // next operation. wrote() must follow with the pixels changed, so that
    // they repaint and the undo copies of their tiles are refreshed.
    QRgb* scanLine(int y);
    // The same for work over whole regions: the raster itself, valid until
    // the next operation.
    QImage& writableRaster();
    void wrote(const QRect& pixels) { touch(QRegion(pixels)); }

    std::function<void(const QRegion&)> onChanged; // pixels to repaint
    std::function<void(QSize)> onResized;        // new pixel size

    static QImage blankImage(QSize pixels, QRgb fill);

private:
    // A raster of this size with its pixels not yet written.
    static QImage unfilledImage(QSize pixels);
    // The raster, filled first if it is still blank.
    QImage& pixels() const;
    // The same, to be written: copies of its tiles being made aside are dropped.
    QImage& writablePixels();
    // A copy of a blank tile of this size, shared by every snapshot.
    QImage blankTile(QSize size);
    QPainter* painter();
    void touch(const QRegion& pixels);
    void drawLinePixels(QPoint a, QPoint b, QRgb colour);
    void plotCircle(QPoint centre, int radius, QRgb colour);
    void resizeRaster(QSize pixels);
    // A blank raster of this size in place of the drawing, beyond included.
    void takeBlankRaster(QSize pixels);
    // This raster in place of the drawing; `blank` while its pixels are unwritten.
    void takeRaster(QImage raster, QSize pixels, bool blank);
    // After a brought picture: shown, and kept for a new background colour.
    void keepBroughtPicture();
    void clearTo(QRgb fill);
    void forgetTiles();
    void takeTileCopy();
    // Tile i of a raster of this size, row by row.
    static QRect tileRect(QSize raster, std::size_t i);
    // Copies of these tiles of the raster, in one go; none once `cancel` is set.
    static std::vector<QImage> copyTiles(const QImage& raster, const std::vector<std::size_t>& which,
                                         const std::atomic<bool>* cancel = nullptr);
    void dropTileCopy();
    bool fitsAsTiles(const Picture& picture) const;
    // Draws the picture and keeps what it holds beyond the current size.
    void drawPicture();
    QSize currentPixels() const;

    static constexpr int TileSize = 64;

    mutable QImage m_image; // never shared, so writing it never copies it
    // While set, m_image's pixels are unwritten and stand for m_blankFill.
    mutable bool m_blank = false;
    QRgb m_blankFill = 0;
    std::vector<QImage> m_blankTiles;
    // Copies of the raster's tiles, each valid until its area is written,
    // and the names of their pixels (0 until the first snapshot after a write).
    std::vector<QImage> m_tiles;
    std::vector<quint64> m_tileIds;
    int m_tileColumns = 0;
    Picture takeSnapshot(bool keepCopies);
    struct TileCopy {
        std::atomic<bool> cancel{false};
        std::future<std::vector<QImage>> tiles;
    };
    std::unique_ptr<TileCopy> m_tileCopy;
    bool m_tileCopyWanted = false; // brought, shown at most, not written
    QImage m_store; // what lies beyond the current size, kept for when it grows
    Picture m_picture;
    // Nothing written since a brought picture: the raster is m_picture.
    bool m_pictureIsRaster = false;
    std::optional<QPainter> m_painter;
    QRegion m_dirty;
    quint64 m_changes = 0;

    Colour m_foreColor;
    Colour m_backColor;
    int m_drawWidth = 1;
    double m_currentX = 0;
    double m_currentY = 0;
    QFont m_font;
    double m_width;
    double m_height;
};

// Whatever happens in a handler or a command, its painting is reported
// when it ends.
struct FlushAtEnd {
    Surface& surface;
    ~FlushAtEnd() { surface.flush(); }
};

} // namespace pictra

/*
 * Checks the Surface raster that drawing commands write in twips, and the tile helpers beneath it,
 * by drawing or loading pictures and then reading pixels back through image(), point() or
 * snapshots. Coordinates go in as multiples of Tw and are checked as pixels. Change reports reach
 * onChanged only at flush(), and snapshot(), snapshotToLetGo(), restore() and setPicture() share
 * tiles with the live raster, so several tests draw after a snapshot to show that it keeps its
 * moment. Other tests cover size changes that keep hidden pixels, a blank raster filled only on
 * first write, and brought pictures of any format, size or alpha.
 */
#include "editor/rasterimage.h"
#include "editor/surface.h"
#include "test_util.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pictra;

namespace {
// Twips per pixel: the first test's 18495 x 9375 twips give 1233 x 625 pixels, since 18495 / 15 =
// 1233.
constexpr double Tw = 15;
// Opaque white as a QRgb, with alpha in the top byte: the colour that a new surface starts with.
constexpr QRgb White = 0xFFFFFFFF;

// Reads one pixel of the current image by pixel coordinates, not twips.
QRgb at(Surface& s, int x, int y)
{
    return s.image().pixel(x, y);
}

// An RGB32 image of one colour, so that a whole raster can be compared in a single EXPECT_EQ.
QImage filled(QSize size, QRgb colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}
} // namespace

TEST(Surface, StartsWhiteAtItsTwipSize)
{
    // A size in twips becomes a pixel size. Both corner pixels must be white, and the pen starts
    // at the system's window text colour.
    Surface s(18495, 9375);
    EXPECT_EQ(s.pixelSize(), QSize(1233, 625));
    EXPECT_EQ(at(s, 0, 0), White);
    EXPECT_EQ(at(s, 1232, 624), White);
    EXPECT_EQ(s.foreColor(), SystemColour::WindowText);
}

TEST(Surface, LinesAreAliasedAndExactAndMoveTheCurrentPosition)
{
    Surface s(100 * Tw, 100 * Tw);
    // A horizontal line from pixel 10 to pixel 30 on row 20. Both ends are inclusive, as the loop
    // from 10 to 30 checks, and the rows above and below must stay white.
    s.line(10 * Tw, 20 * Tw, 30 * Tw, 20 * Tw, Colour::rgb(255, 0, 0));
    for (int x = 10; x <= 30; ++x)
        EXPECT_EQ(at(s, x, 20), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(at(s, 10, 19), White);
    EXPECT_EQ(at(s, 10, 21), White);
    // The current position moves to the line's end and is kept in twips.
    EXPECT_EQ(s.currentX(), 30 * Tw);

    // Only the two colours: no blended edge pixels.
    s.line(0, 0, 90 * Tw, 37 * Tw, Colour::rgb(0, 0, 255));
    // A slanted line is where antialiasing would blend colours. Every pixel of the whole image
    // must be white, the earlier red or the new blue, including where the two lines cross.
    const QImage img = s.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            ASSERT_TRUE(c == White || c == qRgb(255, 0, 0) || c == qRgb(0, 0, 255)) << x << "," << y;
        }
}

TEST(Surface, LineToUsesTheGivenColourWithoutChangingThePen)
{
    Surface s(100 * Tw, 100 * Tw);
    s.setForeColor(Colour::rgb(0, 255, 0));
    s.setCurrent(5 * Tw, 5 * Tw);
    // lineTo starts at the current position just set, (5, 5) in pixels. The blue it is given
    // applies to this line only.
    s.lineTo(50 * Tw, 5 * Tw, Colour::rgb(0, 0, 255));
    EXPECT_EQ(at(s, 20, 5), qRgb(0, 0, 255));
    EXPECT_EQ(s.foreColor(), Colour::rgb(0, 255, 0));
    // Without a colour, lineTo uses the pen colour and goes on from (50, 5) down to (50, 50), so
    // pixel (50, 30) lies on it.
    s.lineTo(50 * Tw, 50 * Tw);
    EXPECT_EQ(at(s, 50, 30), qRgb(0, 255, 0));
}

TEST(Surface, WidePenPaintsItsWidthAroundThePath)
{
    Surface s(100 * Tw, 100 * Tw);
    s.setDrawWidth(10);
    s.line(20 * Tw, 50 * Tw, 80 * Tw, 50 * Tw, Colour::rgb(0, 0, 0));
    int covered = 0;
    // Column 50 crosses the middle of the wide line. Exactly 10 of rows 30 to 69 must be black,
    // one pixel per unit of draw width.
    for (int y = 30; y < 70; ++y)
        covered += at(s, 50, y) == qRgb(0, 0, 0);
    EXPECT_EQ(covered, 10);
    // A width of 0 must fail with error 380, and the width must stay at 10.
    EXPECT_EQ(errorOf([&] { s.setDrawWidth(0); }), 380);
    EXPECT_EQ(s.drawWidth(), 10);
}

TEST(Surface, CircleIsAnOutlineAroundTheCentre)
{
    Surface s(100 * Tw, 100 * Tw);
    s.setForeColor(Colour::rgb(255, 0, 0));
    // A radius of 10 * Tw is 10 pixels, so the outline passes through (60, 50), (40, 50), (50, 40)
    // and (50, 60). The centre stays white, and the current position ends at the centre.
    s.circle(50 * Tw, 50 * Tw, 10 * Tw);
    EXPECT_EQ(at(s, 50, 50), White); // not filled
    EXPECT_EQ(at(s, 60, 50), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 40, 50), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 50, 40), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 50, 60), qRgb(255, 0, 0));
    EXPECT_EQ(s.currentX(), 50 * Tw);
}

TEST(Surface, CirclesAndLinesDrawnInOneGoAllLand)
{
    Surface s(100 * Tw, 100 * Tw);
    s.setForeColor(Colour::rgb(0, 0, 255));
    // The line's own red is given explicitly while the pen is blue, so the checks below can tell
    // which call painted which pixel.
    s.line(0, 10 * Tw, 99 * Tw, 10 * Tw, Colour::rgb(255, 0, 0));
    s.circle(50 * Tw, 50 * Tw, 10 * Tw);
    s.line(0, 90 * Tw, 99 * Tw, 90 * Tw, Colour::rgb(255, 0, 0));
    // A radius of 0 still paints one pixel, the centre, in the pen colour.
    s.circle(50 * Tw, 50 * Tw, 0);
    EXPECT_EQ(at(s, 5, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 60, 50), qRgb(0, 0, 255));
    EXPECT_EQ(at(s, 5, 90), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 50, 50), qRgb(0, 0, 255)); // radius 0: the centre pixel
}

TEST(Surface, PointReadsStoredColourAndNothingOutside)
{
    Surface s(100 * Tw, 100 * Tw);
    // A line from a point to itself sets exactly that one pixel.
    s.line(3 * Tw, 4 * Tw, 3 * Tw, 4 * Tw, Colour::rgb(1, 2, 3));
    // point() takes twips and truncates them: 3 * Tw + 14 is 59 twips, and 59 / 15 = 3.93 still
    // falls in pixel 3.
    EXPECT_EQ(s.point(3 * Tw + 14, 4 * Tw), Colour::rgb(1, 2, 3));
    EXPECT_EQ(s.point(0, 0), Colour::rgb(255, 255, 255));
    // Outside the raster, point() gives an empty optional. 100 * Tw is pixel column 100, one past
    // the last column of 0 to 99, and 1e12 lies far below the last row.
    EXPECT_FALSE(s.point(-1, 0).has_value());
    EXPECT_FALSE(s.point(100 * Tw, 0).has_value());
    EXPECT_FALSE(s.point(0, 1e12).has_value());
}

// Tiles made together may share one mapping, yet each has pixels of its
// own, and each one's memory goes back alone: the others keep theirs.
TEST(RasterTiles, EachHasItsOwnPixelsAndOutlivesTheOthers)
{
    // Three full-size tiles, and then a run of mixed sizes.
    std::vector<QSize> few(3, QSize(64, 64));
    std::vector<QSize> many;
    // i % 5 cycles through 17 x 64, 64 x 3 and 1 x 1 tiles among the full 64 x 64 ones.
    for (int i = 0; i < 300; ++i) // more than 2 MB, with the sizes of edge tiles among them
        many.push_back(i % 5 == 1 ? QSize(17, 64) : i % 5 == 2 ? QSize(64, 3) : i % 5 == 3 ? QSize(1, 1) : QSize(64, 64));
    // An empty size at the end must come back as a null image, not a tile.
    many.push_back(QSize());
    const struct {
        const char* name;
        std::vector<QSize> sizes;
    } cases[]{{"a few", few}, {"a whole picture's", many}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QImage> tiles = newRasterTiles(c.sizes);
        ASSERT_EQ(tiles.size(), c.sizes.size());
        // A colour per index that stays distinct across 301 tiles. For example, tile 300 gets (300
        // % 251, 300 / 251, 77) = (49, 1, 77).
        const auto colour = [](std::size_t i) { return qRgb(int(i % 251), int(i / 251), 77); };
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (c.sizes[i].isEmpty()) {
                EXPECT_TRUE(tiles[i].isNull());
                continue;
            }
            ASSERT_EQ(tiles[i].size(), c.sizes[i]);
            ASSERT_EQ(tiles[i].format(), QImage::Format_RGB32);
            tiles[i].fill(colour(i));
        }
        // This copy shares tile 1's pixels. It must still read correctly after the list drops its
        // own tile 1.
        const QImage kept = tiles[1]; // shared: it outlives the list
        const std::size_t n = tiles.size();
        // Tiles are dropped in the order k * 11 % n. For n = 3 that is 0, 2, 1, and for n = 301 =
        // 7 * 43 the factor 11 shares no divisor with n, so each index is dropped exactly once.
        // After each drop, every remaining tile is checked at two opposite corners.
        for (std::size_t k = 0; k < n; ++k) {
            tiles[k * 11 % n] = QImage();
            for (std::size_t i = 0; i < n; ++i) {
                const QImage& t = tiles[i];
                if (t.isNull())
                    continue;
                ASSERT_EQ(t.pixel(0, 0), colour(i)) << "tile " << i << " after " << k * 11 % n << " went";
                ASSERT_EQ(t.pixel(t.width() - 1, t.height() - 1), colour(i)) << "tile " << i;
            }
        }
        // Pixel (16, 2) lies inside tile 1 in both cases: it is 64 x 64 among the few, and 17 x 64
        // among the many, since 1 % 5 == 1.
        EXPECT_EQ(kept.pixel(16, 2), colour(1));
    }
}

TEST(Surface, SnapshotKeepsThePictureOfItsMomentAndRestoresIt)
{
    Surface s(200 * Tw, 100 * Tw);
    const Picture before = s.snapshot();
    // The line from (0, 0) to (150, 90) has slope 0.6, so at x = 10 it passes through (10, 6).
    // That is the pixel checked below.
    s.line(0, 0, 150 * Tw, 90 * Tw, Colour::rgb(0, 0, 0));
    EXPECT_EQ(before.toImage().pixel(10, 6), White);
    EXPECT_EQ(s.snapshot().toImage(), s.image());
    const QImage drawn = s.image();
    // setPicture with an earlier snapshot brings its white back, and a QImage turned into a
    // Picture brings the drawing back exactly.
    s.setPicture(before);
    EXPECT_EQ(at(s, 10, 6), White);
    s.setPicture(Picture::fromImage(drawn));
    EXPECT_EQ(s.image(), drawn);
}

// Tile names follow the pixels: a tile copied again keeps its name until it
// is written, and a restored snapshot brings its names back. A snapshot to
// let go leaves its copies to itself alone, so they go with it.
TEST(Surface, TileNamesFollowThePixelsAndASnapshotToLetGoOwnsItsCopies)
{
    Surface s(300 * Tw, 200 * Tw); // 5 x 4 tiles
    // A black bar across the full width on pixel row y.
    const auto bar = [&s](int y) { s.line(0, y * Tw, 299 * Tw, y * Tw, Colour::rgb(0, 0, 0)); };
    bar(10);
    const Picture first = s.snapshot();
    bar(100); // the second row of tiles, 5 to 9
    const Picture letGo = s.snapshotToLetGo();
    const Picture again = s.snapshot();
    EXPECT_EQ(letGo.toImage(), s.image());
    EXPECT_EQ(again.toImage(), s.image());
    ASSERT_EQ(letGo.tileIds().size(), 20u);
    EXPECT_EQ(again.tileIds(), letGo.tileIds());
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Only tiles 5 to 9 were written after `first`. Those alone get new ids and a copy that
        // belongs to letGo alone.
        const bool written = i >= 5 && i < 10;
        EXPECT_EQ(letGo.tileIds()[i] != first.tileIds()[i], written);
        EXPECT_EQ(letGo.tiles()[i].isDetached(), written) << "only a written tile's copy is the picture's own";
        // A plain snapshot taken after snapshotToLetGo copies the written tiles again, so their
        // cache keys differ, yet it keeps the same ids.
        EXPECT_EQ(again.tiles()[i].cacheKey() != letGo.tiles()[i].cacheKey(), written) << "copied again";
        EXPECT_FALSE(again.tiles()[i].isDetached()) << "a snapshot's copies stay for the next one";
    }

    // A one-pixel dot at (10, 70): column 0 of the second tile row, which is tile 5. In the next
    // snapshot only tile 5's id may change.
    s.line(10 * Tw, 70 * Tw, 10 * Tw, 70 * Tw, Colour::rgb(255, 0, 0)); // tile 5 alone
    const Picture dot = s.snapshotToLetGo();
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(dot.tileIds()[i] != again.tileIds()[i], i == 5) << i;

    // restore() must bring back both the pixels and the tile ids of `first`.
    s.restore(first);
    const Picture back = s.snapshotToLetGo();
    EXPECT_EQ(back.toImage(), first.toImage());
    EXPECT_EQ(back.tileIds(), first.tileIds());
}

// A new or cleared raster is filled only when something writes it. Every way
// of writing must see the background around what it writes, snapshots taken
// while it is blank must hold its colour, and a resize must keep it.
TEST(Surface, ABlankRasterIsFilledOnFirstWriteWhateverWritesIt)
{
    struct Case {
        const char* name;
        std::function<void(Surface&)> write;
        // Where the write is sure to leave ink. (-1, -1) means the spot is not fixed, as with
        // text, whose glyph shape decides it.
        QPoint ink;
    };
    const Colour red = Colour::rgb(255, 0, 0);
    const std::vector<Case> cases = {
        {"line", [&](Surface& s) { s.line(10 * Tw, 10 * Tw, 20 * Tw, 10 * Tw, red); }, {15, 10}},
        {"one-pixel circle",
         [&](Surface& s) {
             s.setForeColor(red);
             s.circle(100 * Tw, 40 * Tw, 10 * Tw);
         },
         {110, 40}},
        {"row written directly",
         [&](Surface& s) {
             // A pixel written straight into a scan line and then reported with wrote(). This path
             // goes around the drawing calls, yet it must still trigger the fill of the blank
             // background.
             s.scanLine(30)[150] = red.resolve();
             s.wrote(QRect(150, 30, 1, 1));
         },
         {150, 30}},
        {"text",
         [&](Surface& s) {
             s.setForeColor(red);
             // Text lands at the current position in a glyph shape, so no single pixel is named as
             // ink.
             s.print(QStringLiteral("I"));
         },
         {-1, -1}},
        {"picture smaller than the surface", [&](Surface& s) { s.setPicture(filled(QSize(3, 3), red.resolve())); },
         {2, 2}},
    };
    for (const Case& c : cases) {
        for (const bool cleared : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cleared ? ", after a clear to blue" : ""));
            Surface s(197 * Tw, 70 * Tw); // edge tiles narrower and lower than the rest
            QRgb back = White;
            // The snapshot is taken before the diagonal line and before the clear to blue. It must
            // keep its white even though setBackColor clears the raster afterwards.
            if (cleared) {
                const Picture white = s.snapshot();
                s.line(0, 0, 196 * Tw, 69 * Tw, Colour::rgb(0, 0, 0));
                s.setBackColor(Colour::rgb(0, 0, 255));
                back = qRgb(0, 0, 255);
                ASSERT_EQ(white.toImage().pixel(0, 69), White);
            }
            // blankColour() gives the colour a blank raster will be filled with, and it is empty
            // once something has written the raster.
            ASSERT_EQ(s.blankColour(), std::optional<QRgb>(back));
            const Picture blank = s.snapshot();
            // Growing a blank raster keeps it blank, and the new area will take the same colour.
            s.setSize(201 * Tw, 75 * Tw); // still blank: the new area too
            ASSERT_EQ(s.blankColour(), std::optional<QRgb>(back));

            c.write(s);
            s.flush();
            EXPECT_FALSE(s.blankColour().has_value());
            const QImage img = s.image();
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) != back) {
                        ASSERT_EQ(img.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
                        ++inked;
                    }
            EXPECT_GT(inked, 0);
            if (c.ink.x() >= 0) {
                EXPECT_EQ(img.pixel(c.ink), qRgb(255, 0, 0));
            }

            const Picture written = s.snapshot();
            // The blank snapshot taken at 197 x 70 reads as solid background. Put back at the
            // larger 201 x 75 size, the extra area must also come out as background.
            EXPECT_EQ(blank.toImage(), filled(QSize(197, 70), back));
            s.setPicture(blank);
            EXPECT_EQ(s.image(), filled(QSize(201, 75), back));
            s.setPicture(written);
            EXPECT_EQ(s.image(), img);
        }
    }
}

TEST(Surface, SetPictureReplacesEverythingAndKeepsTheSize)
{
    Surface s(100 * Tw, 80 * Tw);
    // This line must vanish: setPicture replaces everything, not just the part the picture covers.
    s.line(0, 70 * Tw, 99 * Tw, 70 * Tw, Colour::rgb(0, 0, 0));
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(qRgb(0, 255, 0));
    s.setPicture(small);
    EXPECT_EQ(s.pixelSize(), QSize(100, 80));
    EXPECT_EQ(at(s, 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(at(s, 50, 70), White);

    // A new background clears the raster and draws the picture again on top, so (5, 5) stays green
    // and (50, 50) turns yellow.
    s.setBackColor(Colour::rgb(255, 255, 0));
    EXPECT_EQ(at(s, 5, 5), qRgb(0, 255, 0)); // the picture is drawn again
    EXPECT_EQ(at(s, 50, 50), qRgb(255, 255, 0));

    // A null picture leaves only the background.
    s.setPicture(QImage());
    EXPECT_EQ(at(s, 5, 5), qRgb(255, 255, 0));
}

// Whatever format a loaded picture comes in, its pixels land exactly: a
// picture the size of the surface in a narrower format must not be read as
// 32-bit rows.
TEST(Surface, SetPictureTakesEveryImageFormat)
{
    const QImage::Format formats[] = {
        QImage::Format_Mono,       QImage::Format_MonoLSB,      QImage::Format_Indexed8,
        QImage::Format_Grayscale8, QImage::Format_RGB16,        QImage::Format_RGB555,
        QImage::Format_RGB888,     QImage::Format_BGR888,       QImage::Format_RGB32,
        QImage::Format_ARGB32,     QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888,
        QImage::Format_RGBX8888,   QImage::Format_Grayscale16,  QImage::Format_RGBA64,
    };
    // Colours every format above holds exactly: black and white.
    const auto pattern = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
    // Widths that are not multiples of 4 catch rows read with the wrong stride. QImage pads each
    // row to 32 bits, so a 63-pixel RGB888 row holds 189 bytes of pixels in a 192-byte line.
    for (const QSize size : {QSize(63, 17), QSize(64, 64), QSize(1, 9), QSize(131, 70)}) {
        for (const QImage::Format format : formats) {
            QImage source(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    source.setPixel(x, y, pattern(x, y));
            const QImage picture = source.convertToFormat(format);
            ASSERT_EQ(picture.format(), format);

            // The surface is exactly the picture's size, the case the comment above the test warns
            // about.
            Surface s(size.width() * Tw, size.height() * Tw);
            s.setPicture(picture);
            const QImage shown = s.image();
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(shown.pixel(x, y), pattern(x, y))
                        << "format " << int(format) << " size " << size.width() << "x" << size.height() << " at "
                        << x << "," << y;
            // The undo ring composes snapshots from the same tiles.
            ASSERT_EQ(s.snapshot().toImage(), shown) << int(format);
        }
    }
}

TEST(Surface, TransparentPartsOfAPictureShowTheBackground)
{
    Surface s(4 * Tw, 1 * Tw);
    s.setBackColor(Colour::rgb(0, 0, 255));
    QImage picture(4, 1, QImage::Format_ARGB32);
    // Only alpha decides: pixels with alpha 0 show the blue background whatever their own RGB is,
    // and those with alpha 255 show their own colour.
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(2, 0, qRgba(255, 255, 255, 0));
    picture.setPixel(3, 0, qRgba(0, 255, 0, 255));
    s.setPicture(picture);
    EXPECT_EQ(at(s, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(at(s, 2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(at(s, 3, 0), qRgb(0, 255, 0));
}

// A picture larger than the surface is cut at its edges, and the rest is
// kept like the hidden part of a surface that shrank; a smaller picture
// leaves the background everywhere else, hidden area included.
TEST(Surface, APictureLargerThanTheSurfaceShowsMoreAsItGrows)
{
    Surface s(40 * Tw, 30 * Tw);
    QImage big(100, 80, QImage::Format_RGB32);
    big.fill(qRgb(0, 128, 0));
    big.setPixel(90, 70, qRgb(255, 0, 0));
    // The pixel size stays 40 x 30, while the rest of the 100 x 80 picture is kept hidden. Growing
    // back to 100 x 80 reveals the red pixel at (90, 70).
    s.setPicture(big);
    EXPECT_EQ(s.pixelSize(), QSize(40, 30));
    s.setWidth(100 * Tw);
    s.setHeight(80 * Tw);
    EXPECT_EQ(at(s, 90, 70), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 99, 79), qRgb(0, 128, 0));

    s.setWidth(40 * Tw);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 255));
    // The small picture replaces the hidden part as well, so after growing, (90, 70) shows the
    // white background rather than the old green.
    s.setPicture(small);
    s.setWidth(100 * Tw);
    EXPECT_EQ(at(s, 5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(at(s, 90, 70), White);
}

TEST(Surface, ShrinkingThenGrowingLosesNoPixel)
{
    Surface s(100 * Tw, 100 * Tw);
    s.line(90 * Tw, 90 * Tw, 99 * Tw, 99 * Tw, Colour::rgb(255, 0, 0));
    s.setWidth(50 * Tw);
    s.setHeight(40 * Tw);
    EXPECT_EQ(s.pixelSize(), QSize(50, 40));
    // A width of 0 gives a null image, yet the pixels hidden by the shrink are kept.
    s.setWidth(0);
    EXPECT_TRUE(s.image().isNull());
    s.setWidth(120 * Tw);
    s.setHeight(130 * Tw);
    EXPECT_EQ(at(s, 95, 95), qRgb(255, 0, 0));
    // (115, 125) lies outside the original 100 x 100, so it shows the background and not any old
    // pixel.
    EXPECT_EQ(at(s, 115, 125), White); // new area: the background colour

    // The new background clears the hidden area too. Shrinking to 10 and growing to 200 then shows
    // blue at (150, 5).
    s.setBackColor(Colour::rgb(0, 0, 255));
    s.setWidth(10 * Tw);
    s.setWidth(200 * Tw);
    EXPECT_EQ(at(s, 150, 5), qRgb(0, 0, 255));
}

// Rasters of several megabytes live in mappings of their own: every way they
// are made, copied, kept beyond the size and restored must keep each pixel.
TEST(Surface, BigRastersKeepEveryPixelThroughResizesAndSnapshots)
{
    // 1500 x 1000 RGB32 pixels take 6,000,000 bytes.
    Surface s(1500 * Tw, 1000 * Tw);
    s.line(10 * Tw, 10 * Tw, 1400 * Tw, 900 * Tw, Colour::rgb(255, 0, 0));
    const Picture drawn = s.snapshot();
    const QImage before = s.image();
    ASSERT_EQ(before.pixel(1400, 900), qRgb(255, 0, 0));

    s.setSize(2000 * Tw, 1200 * Tw);
    EXPECT_EQ(at(s, 10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(s, 1999, 1199), White);
    // Shrinking and growing back must return exactly the original image, every pixel included.
    s.setSize(500 * Tw, 400 * Tw);
    s.setSize(1500 * Tw, 1000 * Tw);
    EXPECT_EQ(s.image(), before);

    s.setBackColor(Colour::rgb(0, 0, 255));
    EXPECT_EQ(s.image(), filled(QSize(1500, 1000), qRgb(0, 0, 255)));
    // After the clear to blue, the earlier snapshot brings back the whole drawing.
    s.setPicture(drawn);
    EXPECT_EQ(s.image(), before);
}

TEST(Surface, SizesAreNotBoundTo16Bits)
{
    Surface s(100 * Tw, 100 * Tw);
    s.setWidth(40000); // past 32767 twips
    EXPECT_EQ(s.width(), 40000);
    // 40000 / 15 = 2666.67, which truncates to 2666 pixels.
    EXPECT_EQ(s.pixelSize().width(), 2666);
    // Twips 36000 to 39000 are pixels 2400 to 2600 on row 10, so pixel 2500 lies on the line.
    s.line(36000, 10 * Tw, 39000, 10 * Tw, Colour::rgb(0, 0, 0));
    EXPECT_EQ(at(s, 2500, 10), qRgb(0, 0, 0));
    // A negative width must fail with error 380 and leave the width at 40000.
    EXPECT_EQ(errorOf([&] { s.setWidth(-1); }), 380);
    EXPECT_EQ(s.width(), 40000);
}

TEST(Surface, PrintPutsTheTextTopLeftAtTheCurrentPositionThenGoesToTheNextLine)
{
    Surface s(300 * Tw, 100 * Tw);
    s.setForeColor(Colour::rgb(0, 0, 0));
    s.setCurrent(50 * Tw, 20 * Tw);
    s.print(QStringLiteral("Hi"));
    // After print, X returns to 0 and Y moves below the printed line.
    EXPECT_EQ(s.currentX(), 0);
    EXPECT_GT(s.currentY(), 20 * Tw);
    const QImage img = s.image();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != White) {
                ASSERT_EQ(img.pixel(x, y), qRgb(0, 0, 0)); // aliased: no grey edges
                ink |= QRect(x, y, 1, 1);
            }
    // The first ink sits within 2 pixels right of x = 50, which allows for the glyph's side
    // bearing. It starts no higher than row 20 and ends above the new current Y, in pixels.
    EXPECT_GE(ink.left(), 50);
    EXPECT_LE(ink.left(), 52);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LT(ink.bottom(), int(s.currentY() / Tw));
}

// A one-pixel line reports exactly the pixels it changed: nothing around
// them, and not its start when that already had its colour (the end of the
// line before), so that a move's repaint does not overlap the one before.
TEST(Surface, OnePixelLinesReportExactlyThePixelsTheyChanged)
{
    const struct {
        const char* name;
        QPoint before; // the line before ends at the start; (-1, -1): none
        QPoint from, to;
        int width;
    } cases[] = {
        {"first line, to the right", {-1, -1}, {10, 10}, {14, 10}, 1},
        {"continued to the right", {6, 10}, {10, 10}, {14, 10}, 1},
        {"continued to the left", {14, 10}, {10, 10}, {6, 10}, 1},
        {"continued down", {10, 4}, {10, 10}, {10, 15}, 1},
        {"continued diagonally", {6, 8}, {10, 10}, {16, 13}, 1},
        {"steep, after a bend", {14, 10}, {10, 10}, {11, 20}, 1},
        {"a dot on a fresh pixel", {-1, -1}, {30, 30}, {30, 30}, 1},
        {"running off the edge", {90, 70}, {95, 75}, {120, 90}, 1},
        {"wide pen", {-1, -1}, {40, 40}, {50, 44}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(100 * Tw, 80 * Tw);
        QRegion reported;
        // Collects every region reported across flushes.
        s.onChanged = [&](const QRegion& r) { reported += r; };
        s.setDrawWidth(c.width);
        const Colour ink = Colour::rgb(0, 0, 0);
        // The line before ends where this one starts, so the start pixel already has ink and does
        // not change.
        if (c.before.x() >= 0)
            s.line(c.before.x() * Tw, c.before.y() * Tw, c.from.x() * Tw, c.from.y() * Tw, ink);
        s.flush();
        const QImage before = s.image();
        // Drops whatever the line before reported, so that only the tested line counts.
        reported = QRegion();
        s.line(c.from.x() * Tw, c.from.y() * Tw, c.to.x() * Tw, c.to.y() * Tw, ink);
        s.flush();
        const QImage after = s.image();
        QRegion changed;
        // The pixels that really changed, found by comparing the image before and after.
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                    changed += QRect(x, y, 1, 1);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE((changed - reported).isEmpty()) << "changed pixels not repainted";
        if (c.width == 1) {
            // The box spans the two end points inclusive. For a one-pixel pen, nothing may be
            // reported outside it. For "running off the edge", the box also reaches past the 100 x
            // 80 surface.
            const QRect box(QPoint(std::min(c.from.x(), c.to.x()), std::min(c.from.y(), c.to.y())),
                            QPoint(std::max(c.from.x(), c.to.x()), std::max(c.from.y(), c.to.y())));
            EXPECT_TRUE((reported - box).isEmpty()) << "repainted beyond the line";
            // The start is reported exactly when it changed. It is fresh with no line before it,
            // and already inked when a line before ended there.
            EXPECT_EQ(reported.contains(c.from), changed.contains(c.from)) << "the start";
        }
    }
}

TEST(Surface, ReportsOnlyTheChangedPixels)
{
    Surface s(400 * Tw, 300 * Tw);
    QRect reported;
    s.onChanged = [&](const QRegion& r) { reported |= r.boundingRect(); };
    s.line(10 * Tw, 10 * Tw, 20 * Tw, 15 * Tw, Colour::rgb(0, 0, 0));
    EXPECT_TRUE(reported.isEmpty()); // not before the flush
    s.flush();
    // The line from (10, 10) to (20, 15) spans QRect(10, 10, 11, 6). A reported area under 400
    // pixels shows that the 400 x 300 surface was not reported whole.
    EXPECT_TRUE(reported.contains(QRect(10, 10, 11, 6)));
    EXPECT_LT(reported.width() * reported.height(), 400);
}

TEST(Surface, ABroughtPictureTakesItsOwnSizeGrownToTheRoom)
{
    QImage withAlpha(40, 30, QImage::Format_ARGB32);
    // Fully transparent blue everywhere, except an opaque blue pixel at (1, 1).
    withAlpha.fill(qRgba(0, 0, 255, 0));
    withAlpha.setPixel(1, 1, qRgba(0, 0, 255, 255));
    const struct {
        const char* name;
        QImage picture;
        QSize least;
        QSize size;
        QRgb inside, beyond; // at (1, 1), and past the picture if it lies there
    } cases[] = {
        {"larger than the room", filled(QSize(300, 200), qRgb(9, 9, 9)), QSize(100, 50), QSize(300, 200),
         qRgb(9, 9, 9), 0},
        {"exactly the room", filled(QSize(100, 50), qRgb(9, 9, 9)), QSize(100, 50), QSize(100, 50), qRgb(9, 9, 9), 0},
        {"smaller than the room", filled(QSize(40, 30), qRgb(9, 9, 9)), QSize(100, 50), QSize(100, 50),
         qRgb(9, 9, 9), qRgb(0, 128, 0)},
        {"wider, lower", filled(QSize(150, 30), qRgb(9, 9, 9)), QSize(100, 50), QSize(150, 50), qRgb(9, 9, 9),
         qRgb(0, 128, 0)},
        {"transparent", withAlpha, QSize(40, 30), QSize(40, 30), qRgb(0, 0, 255), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(500 * Tw, 500 * Tw);
        // This line is cleared by the new background. The second line is drawn after it, so the
        // brought picture must replace both.
        s.line(0, 0, 400 * Tw, 400 * Tw, Colour::rgb(255, 0, 0)); // gone afterwards
        s.setBackColor(Colour::rgb(0, 128, 0));
        s.line(0, 0, 400 * Tw, 400 * Tw, Colour::rgb(255, 0, 0));
        QSize resized;
        s.onResized = [&](QSize size) { resized = size; };
        s.bringPicture(c.picture, c.least);
        EXPECT_EQ(s.pixelSize(), c.size);
        EXPECT_EQ(resized, c.size);
        EXPECT_EQ(s.width(), c.size.width() * Tw);
        const QImage img = s.image();
        EXPECT_EQ(img.pixel(1, 1), c.inside);
        // Nothing of the drawing before, and transparency on the background.
        EXPECT_EQ(img.pixel(3, 3), c.picture.hasAlphaChannel() ? qRgb(0, 128, 0) : qRgb(9, 9, 9));
        if (c.beyond) {
            EXPECT_EQ(img.pixel(c.size.width() - 1, c.size.height() - 1), c.beyond);
        }

        // A stroke, then a new background: the brought picture comes back
        // whole, before and after the snapshot that takes its place.
        const Picture before = s.snapshot();
        s.line(0, 5 * Tw, 30 * Tw, 5 * Tw, Colour::rgb(255, 0, 0));
        s.setBackColor(Colour::rgb(0, 128, 0));
        EXPECT_EQ(s.image(), img);
        s.restore(before);
        EXPECT_EQ(s.image(), img);
    }
}

TEST(Surface, ARestoredSnapshotBringsItsSizeBack)
{
    Surface s(100 * Tw, 50 * Tw);
    s.line(0, 0, 99 * Tw, 49 * Tw, Colour::rgb(255, 0, 0));
    const QImage small = s.image();
    const Picture before = s.snapshot();
    // The brought picture grows the surface from 100 x 50 to 300 x 200, and restoring the earlier
    // snapshot must shrink it back.
    s.bringPicture(filled(QSize(300, 200), qRgb(9, 9, 9)), QSize(100, 50));
    ASSERT_EQ(s.pixelSize(), QSize(300, 200));
    const Picture large = s.snapshot();
    s.restore(before);
    EXPECT_EQ(s.image(), small);
    s.restore(large);
    EXPECT_EQ(s.image(), filled(QSize(300, 200), qRgb(9, 9, 9)));
}

// Open hands its read picture over: an opaque one that covers the room and
// is held nowhere else becomes the raster without a copy; any other is
// copied in, grown to the room on the background colour.
TEST(Surface, ABroughtPictureIsTakenOverOnlyWhenNothingElseHoldsIt)
{
    const auto picture = [](QSize size) {
        QImage p = newRasterImage(size);
        p.fill(qRgb(10, 20, 30));
        // A marker in the bottom-right corner shows where the picture ends on the grown raster.
        p.setPixel(size.width() - 1, size.height() - 1, qRgb(200, 100, 0));
        return p;
    };
    const struct {
        const char* name;
        QSize size;
        QSize room;
        bool heldElsewhere;
        bool takenOver;
    } cases[]{
        {"covers the room", {60, 40}, {50, 40}, false, true},
        {"held by its reader too", {60, 40}, {50, 40}, true, false},
        {"smaller than the room", {60, 40}, {70, 40}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(100 * 15, 100 * 15);
        QImage p = picture(c.size);
        // This copy shares p's pixels, so the surface cannot take them over.
        const QImage kept = c.heldElsewhere ? p : QImage();
        // The address is read before the move. An equal address in the raster afterwards means the
        // same memory is in use.
        const uchar* bits = p.constBits();
        s.bringPicture(std::move(p), c.room);
        EXPECT_EQ(s.raster().constBits() == bits, c.takenOver);
        const QSize size = c.size.expandedTo(c.room);
        ASSERT_EQ(s.pixelSize(), size);
        const QImage shown = s.image();
        EXPECT_EQ(shown.pixel(0, 0), qRgb(10, 20, 30));
        EXPECT_EQ(shown.pixel(c.size.width() - 1, c.size.height() - 1), qRgb(200, 100, 0));
        // At the top right of a 70-pixel room, column 69 lies past the 60-pixel picture and shows
        // the white background. Otherwise it is picture colour.
        EXPECT_EQ(shown.pixel(size.width() - 1, 0), size.width() > c.size.width() ? qRgb(255, 255, 255) : qRgb(10, 20, 30));
        // Drawn on afterwards, the snapshot before keeps the picture as brought.
        const Picture before = s.snapshot();
        // 15 * 5 twips is pixel 5, so pixels 0 to 5 of row 0 turn black, while the earlier
        // snapshot must keep (2, 0) as brought.
        s.line(0, 0, 15 * 5, 0, Colour::rgb(0, 0, 0));
        s.flush();
        EXPECT_EQ(before.toImage().pixel(2, 0), qRgb(10, 20, 30));
        EXPECT_EQ(s.image().pixel(2, 0), qRgb(0, 0, 0));
    }
}

// A large brought picture's tiles are copied aside once it is shown, for
// the first snapshot. Whatever writes the raster before that snapshot
// must count in it, and the snapshot must stay the picture of its moment.
TEST(Surface, ALargeBroughtPictureIsCopiedAsideYetEveryWriteBeforeTheSnapshotCounts)
{
    // 1024 x 768 RGB32 pixels take 3,145,728 bytes.
    const QSize size(1024, 768); // megabytes: copied aside
    const auto photo = [size](int seed) {
        QImage p = newRasterImage(size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                p.setPixel(x, y, qRgb((x + seed) % 256, y % 256, (x / 256 + y / 256 * 4 + seed) % 256));
        return p;
    };
    const struct {
        const char* name;
        std::function<void(Surface&)> meanwhile;
    } cases[]{
        {"nothing", [](Surface&) {}},
        {"a line", [](Surface& s) { s.line(0, 5 * Tw, 900 * Tw, 700 * Tw, Colour::rgb(0, 0, 0)); }},
        {"a circle", [](Surface& s) { s.circle(500 * Tw, 400 * Tw, 90 * Tw); }},
        {"a row written directly",
         [](Surface& s) {
             std::fill_n(s.scanLine(300), 1024, qRgb(1, 2, 3));
             s.wrote(QRect(0, 300, 1024, 1));
         }},
        {"a new background colour", [](Surface& s) { s.setBackColor(Colour::rgb(0, 0, 255)); }},
        {"a smaller size", [](Surface& s) { s.setSize(600 * Tw, 500 * Tw); }},
        {"another picture", [&](Surface& s) { s.bringPicture(photo(99), QSize(10, 10)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(100 * Tw, 100 * Tw);
        s.bringPicture(photo(0), QSize(10, 10));
        s.prepareFirstSnapshot(); // as showing it does
        // Each kind of write comes between the preparation and the first snapshot.
        c.meanwhile(s);
        s.flush();
        const QImage now = s.image();
        const Picture first = s.snapshot();
        EXPECT_EQ(first.toImage(), now);
        // A line drawn after the snapshot must leave the snapshot as it was.
        s.line(0, 0, 1000 * Tw, 760 * Tw, Colour::rgb(255, 0, 0));
        s.flush();
        EXPECT_EQ(first.toImage(), now);
        EXPECT_EQ(s.snapshot().toImage(), s.image());
    }
    // Nothing is checked here. The surface is only destroyed at the end of the test right after
    // prepareFirstSnapshot, with no snapshot ever taken.
    Surface gone(100 * Tw, 100 * Tw);
    gone.bringPicture(photo(1), QSize(10, 10));
    gone.prepareFirstSnapshot(); // and goes while its tiles are copied
}

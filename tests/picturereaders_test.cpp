// Open's own readers of bitmaps and PNG files: every header and pixel
// layout, pixels that run-length codes leave unwritten, 16-bit PNG channels
// with a transparent colour, and files of public conformance suites with
// their reference renderings (tests/fixtures/pictures).
#include "document/picturefile.h"
#include "editor/surface.h"
#include "test_util.h"
#include "tests/picturebuilders.h"

#include <QBuffer>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

using namespace pictra;
using namespace pictra::testfiles;

namespace {

// What Open reads from the bytes for a surface of `shown` pixels; throws
// AppError when it refuses them.
QImage opened(const QByteArray& file, QSize shown = QSize(64, 64))
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, QStringLiteral("test"), shown).convertToFormat(QImage::Format_ARGB32);
}

QImage picture(int w, int h, std::initializer_list<QRgb> pixels)
{
    QImage img(w, h, QImage::Format_ARGB32);
    auto p = pixels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, *p++);
    return img;
}

// The pixels as text, one row a line; a transparent one as 0, whatever
// colour it carries.
std::string pixelsOf(const QImage& img)
{
    std::string s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            s += QString::asprintf(" %08x", qAlpha(p) == 0 ? 0 : p).toStdString();
        }
        s += "\n";
    }
    return s;
}

void expectOpens(const char* name, const QByteArray& file, const QImage& expected)
{
    QImage read;
    EXPECT_EQ(errorOf([&] { read = opened(file); }), 0) << name;
    EXPECT_EQ(pixelsOf(read), pixelsOf(expected)) << name;
}

constexpr QRgb Clear = 0; // transparent: unwritten
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);

} // namespace

// Channels of every width and position scale to 0..255 as round(v × 255 /
// max); the pixels of 16-bit bitmaps were cut to their top bits before, so
// that white opened grey.
TEST(PictureReaders, BitFieldsOfAnyWidthScaleToTheFullRange)
{
    const struct {
        const char* name;
        Bitmap bmp;
        QImage expected;
    } cases[] = {
        {"16 bits, 5-5-5 without masks",
         {.width = 4, .height = 1, .bits = 16, .pixels = rows({le16s({0x7FFF, 0x7C00, 0x0001, 0x0210})})},
         picture(4, 1, {White, Red, qRgb(0, 0, 8), qRgb(0, 132, 132)})},
        {"16 bits, 5-6-5 masks",
         {.width = 3, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = rows({le16s({0xFFFF, 0x0020, 0x8000})})},
         picture(3, 1, {White, qRgb(0, 4, 0), qRgb(132, 0, 0)})},
        {"16 bits, 3-10-3 in a 52-byte header",
         {.headerSize = 52, .width = 2, .height = 1, .bits = 16, .compression = 3,
          .masks = {0xE000, 0x1FF8, 0x0007}, .pixels = rows({le16s({0xFFFF, 0x2000 | 0x8 | 0x1})})},
         picture(2, 1, {White, qRgb(36, 0, 36)})},
        {"16 bits, 1-9-2-4 with alpha",
         {.headerSize = 56, .width = 2, .height = 1, .bits = 16, .compression = 3,
          .masks = {0x8000, 0x7FC0, 0x0030, 0x000F},
          .pixels = rows({le16s({0xFFFF, 0x8000 | (256 << 6) | (1 << 4) | 8})})},
         picture(2, 1, {White, qRgba(255, 128, 85, 136)})},
        {"32 bits, 10-10-10-2",
         {.headerSize = 124, .width = 2, .height = 1, .bits = 32, .compression = 3,
          .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
          .pixels = le32s({0xFFFFFFFF, (1u << 30) | (7u << 20) | (3u << 10) | 1023u})},
         picture(2, 1, {White, qRgba(2, 1, 255, 85)})},
        {"32 bits, 11-11-10",
         {.width = 2, .height = 1, .bits = 32, .compression = 3, .masks = {0xFFE00000, 0x001FFC00, 0x000003FF},
          .pixels = le32s({0xFFFFFFFF, (2047u << 21) | (5u << 10) | 2u})},
         picture(2, 1, {White, qRgb(255, 1, 0)})},
        {"32 bits, 7-18-7",
         {.headerSize = 108, .width = 2, .height = 1, .bits = 32, .compression = 3,
          .masks = {0xFE000000, 0x01FFFF80, 0x0000007F, 0},
          .pixels = le32s({0xFFFFFFFF, (64u << 25) | (131072u << 7) | 1u})},
         picture(2, 1, {White, qRgb(129, 128, 2)})},
        {"32 bits, 6-17-5-4 with alpha masks after the header",
         {.width = 1, .height = 1, .bits = 32, .compression = 6,
          .masks = {0xFC000000, 0x03FFFE00, 0x000001F0, 0x0000000F},
          .pixels = le32s({(1u << 26) | (1u << 9) | (31u << 4) | 15u})},
         picture(1, 1, {qRgb(4, 0, 255)})},
        {"32 bits, no alpha without bit fields",
         {.headerSize = 124, .width = 1, .height = 1, .bits = 32,
          .pixels = le32s({0x00123456})},
         picture(1, 1, {qRgb(0x12, 0x34, 0x56)})},
    };
    for (const auto& c : cases)
        expectOpens(c.name, c.bmp.file(), c.expected);
}

// Every header (OS/2's old 12 bytes and newer 16 to 64, Windows' 40 to 124),
// palettes short of their indices (black) and of every depth, rows top down
// and bottom up.
TEST(PictureReaders, EveryBitmapHeaderAndPaletteOpens)
{
    const QRgb olive = qRgb(128, 128, 0);
    const struct {
        const char* name;
        Bitmap bmp;
        QImage expected;
    } cases[] = {
        {"OS/2 1.x, 3-byte palette entries",
         {.headerSize = 12, .width = 3, .height = 2, .bits = 1,
          .palette = paletteOf({Red, Blue}, 3), .pixels = rows({bytes({0x40}), bytes({0xA0})})},
         picture(3, 2, {Blue, Red, Blue, Red, Blue, Red})},
        {"OS/2 1.x, 24 bits", {.headerSize = 12, .width = 1, .height = 1, .pixels = rows({bytes({1, 2, 3})})},
         picture(1, 1, {qRgb(3, 2, 1)})},
        {"OS/2 2.x, 16 bytes",
         {.headerSize = 16, .width = 2, .height = 1, .bits = 8,
          .palette = paletteOf({Red, Green}), .pixels = rows({bytes({1, 0})})},
         picture(2, 1, {Green, Red})},
        {"OS/2 2.x, 64 bytes",
         {.headerSize = 64, .width = 2, .height = 1, .bits = 4,
          .palette = paletteOf({Red, Green}), .pixels = rows({bytes({0x10})})},
         picture(2, 1, {Green, Red})},
        {"52 bytes, bit fields in the header",
         {.headerSize = 52, .width = 1, .height = 1, .bits = 32, .compression = 3,
          .masks = {0xFF000000, 0x0000FF00, 0x000000FF}, .pixels = le32s({0x11002233})},
         picture(1, 1, {qRgb(0x11, 0x22, 0x33)})},
        {"56 bytes, with alpha",
         {.headerSize = 56, .width = 1, .height = 1, .bits = 32, .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .pixels = le32s({0x80102030})},
         picture(1, 1, {qRgba(0x10, 0x20, 0x30, 0x80)})},
        {"2 bits",
         {.width = 4, .height = 1, .bits = 2, .palette = paletteOf({Red, Green, Blue, olive}),
          .pixels = rows({bytes({0x1B})})},
         picture(4, 1, {Red, Green, Blue, olive})},
        {"indices past a short palette",
         {.width = 3, .height = 1, .bits = 8, .palette = paletteOf({Red, Green}),
          .pixels = rows({bytes({1, 2, 255})}), .colours = 2},
         picture(3, 1, {Green, Black, Black})},
        {"more colours said than there is room for",
         {.width = 2, .height = 1, .bits = 4, .palette = paletteOf({Red}),
          .pixels = rows({bytes({0x01})}), .colours = 300},
         picture(2, 1, {Red, Black})},
        {"top down", {.width = 1, .height = -2, .pixels = rows({bytes({0, 0, 255}), bytes({255, 0, 0})})},
         picture(1, 2, {Red, Blue})},
        {"bottom up", {.width = 1, .height = 2, .pixels = rows({bytes({0, 0, 255}), bytes({255, 0, 0})})},
         picture(1, 2, {Blue, Red})},
    };
    for (const auto& c : cases)
        expectOpens(c.name, c.bmp.file(), c.expected);
}

// Run-length codes may leave pixels unwritten (a jump, a line's early end,
// the bitmap's early end); those are transparent, never whatever memory
// held. A run past a row's end is cut there.
TEST(PictureReaders, PixelsThatRunLengthCodesSkipAreTransparent)
{
    const QByteArray palette = paletteOf({Red, Green, Blue});
    const struct {
        const char* name;
        Bitmap bmp;
        QImage expected;
    } cases[] = {
        {"8 bits: a run, a jump, a line's end, the end",
         {.width = 4, .height = 3, .bits = 8, .compression = 1, .palette = palette,
          // bottom row: two red, then a jump of one right and one up
          .pixels = bytes({2, 0, 0, 2, 1, 1, 1, 1, 0, 0, 1, 2, 0, 1}), .colours = 3},
         picture(4, 3, {Blue, Clear, Clear, Clear, Clear, Clear, Clear, Green, Red, Red, Clear, Clear})},
        {"8 bits: a stretch of odd length, padded, and a run past the edge",
         {.width = 4, .height = 2, .bits = 8, .compression = 1, .palette = palette,
          .pixels = bytes({0, 3, 2, 1, 0, 0, 9, 1, 0, 0, 0, 1}), .colours = 3},
         picture(4, 2, {Clear, Clear, Clear, Clear, Blue, Green, Red, Green})},
        {"8 bits: the data ends without its end code",
         {.width = 2, .height = 2, .bits = 8, .compression = 1, .palette = palette, .pixels = bytes({1, 2}),
          .colours = 3},
         picture(2, 2, {Clear, Clear, Blue, Clear})},
        {"4 bits: alternating runs, a stretch, the end early",
         {.width = 5, .height = 2, .bits = 4, .compression = 2, .palette = palette,
          .pixels = bytes({3, 0x01, 0, 3, 0x21, 0x00, 0, 0, 2, 0x22, 0, 1}), .colours = 3},
         picture(5, 2, {Blue, Blue, Clear, Clear, Clear, Red, Green, Red, Blue, Green})},
        {"8 bits: one pixel after a long jump",
         {.width = 40, .height = 10, .bits = 8, .compression = 1, .palette = palette,
          .pixels = bytes({0, 2, 30, 5, 1, 1, 0, 1}), .colours = 3},
         [] {
             QImage img(40, 10, QImage::Format_ARGB32);
             img.fill(Clear);
             img.setPixel(30, 4, Green);
             return img;
         }()},
    };
    for (const auto& c : cases)
        expectOpens(c.name, c.bmp.file(), c.expected);
}

TEST(PictureReaders, RefusesWhatIsNoBitmapItCanRead)
{
    const Bitmap good{.width = 2, .height = 2, .pixels = rows({bytes({1, 2, 3, 4, 5, 6}), bytes({1, 2, 3, 4, 5, 6})})};
    const QByteArray file = good.file();
    Bitmap odd = good;
    odd.headerSize = 100;
    Bitmap huffman = good;
    huffman.headerSize = 64;
    huffman.bits = 1;
    huffman.compression = 3;
    Bitmap jpeg = good;
    jpeg.compression = 4;
    Bitmap deep = good;
    deep.bits = 64;
    Bitmap flat = good;
    flat.width = 0;
    Bitmap wide = good;
    wide.width = MaxPictureSide + 1;
    QByteArray inHeader = file;
    inHeader[10] = 20; // pixels inside the header
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"a header of an unknown size", odd.file()},
        {"OS/2 Huffman coding", huffman.file()},
        {"a JPEG inside", jpeg.file()},
        {"64 bits a pixel", deep.file()},
        {"no width", flat.file()},
        {"wider than any picture", wide.file()},
        {"pixels that start inside the header", inHeader},
        {"run-length pixels that start past the end",
         Bitmap{.width = 2, .height = 2, .bits = 8, .compression = 1, .palette = paletteOf({Red})}.file()},
        {"a cut header", file.left(30)},
        {"a cut palette",
         Bitmap{.width = 1, .height = 1, .bits = 8, .palette = paletteOf({Red, Green})}.file().chopped(3)},
        {"cut rows", file.chopped(1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { opened(c.file); }), 481) << c.name;
    EXPECT_EQ(errorOf([&] { opened(file); }), 0);
}

// 16-bit channels are scaled to 8 bits after the transparent colour is
// matched on all 16 (Qt's reader left pixels of such a file unwritten), and
// no gamma is applied.
TEST(PictureReaders, PngKeepsItsStoredValuesAndTransparency)
{
    const struct {
        const char* name;
        Png png;
        QImage expected;
    } cases[] = {
        {"16-bit RGB with a transparent colour",
         {.width = 4, .height = 1, .depth = 16, .type = 2,
          .samples = {{0x8484, 0, 0, 0x1234, 0x5678, 0x9ABC, 0x1235, 0x5678, 0x9ABC, 0xFFFF, 0x00FF, 0x0080}},
          .transparent = big16s({0x1234, 0x5678, 0x9ABC})},
         picture(4, 1, {qRgb(132, 0, 0), Clear, qRgb(0x12, 0x56, 0x9A), qRgb(255, 1, 0)})},
        {"16-bit RGB",
         {.width = 2, .height = 1, .depth = 16, .type = 2,
          .samples = {{0x0080, 0x00FF, 0x01FF, 0xFE00, 0xFFFF, 0x8484}}},
         picture(2, 1, {qRgb(0, 1, 2), qRgb(253, 255, 132)})},
        {"16-bit RGBA",
         {.width = 2, .height = 1, .depth = 16, .type = 6,
          .samples = {{0x0080, 0x00FF, 0x01FF, 0x8080, 0xFE00, 0xFFFF, 0x8484, 0x7F80}}},
         picture(2, 1, {qRgba(0, 1, 2, 128), qRgba(253, 255, 132, 127)})},
        {"16-bit grey with a transparent value",
         {.width = 3, .height = 1, .depth = 16, .type = 0, .samples = {{0x0101, 0x0102, 0xFFFF}},
          .transparent = big16s({0x0101})},
         picture(3, 1, {Clear, qRgb(1, 1, 1), White})},
        {"4-bit palette, alpha for some entries",
         {.width = 3, .height = 1, .depth = 4, .type = 3, .samples = {{0, 1, 2}},
          .palette = bytes({255, 0, 0, 0, 255, 0, 0, 0, 255}), .transparent = bytes({0, 128})},
         picture(3, 1, {Clear, qRgba(0, 255, 0, 128), Blue})},
        {"1-bit grey", {.width = 3, .height = 1, .depth = 1, .type = 0, .samples = {{1, 0, 1}}},
         picture(3, 1, {White, Black, White})},
        {"8-bit RGBA", {.width = 1, .height = 1, .depth = 8, .type = 6, .samples = {{10, 20, 30, 40}}},
         picture(1, 1, {qRgba(10, 20, 30, 40)})},
        {"interlaced",
         {.width = 3, .height = 3, .depth = 8, .type = 0, .samples = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
          .interlaced = true},
         picture(3, 3, {qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3), qRgb(4, 4, 4), qRgb(5, 5, 5), qRgb(6, 6, 6),
                        qRgb(7, 7, 7), qRgb(8, 8, 8), qRgb(9, 9, 9)})},
    };
    for (const auto& c : cases)
        expectOpens(c.name, c.png.file(), c.expected);
}

TEST(PictureReaders, RefusesWhatIsNoPngItCanRead)
{
    const Png good{.width = 2, .height = 1, .samples = {{1, 2, 3, 4, 5, 6}}};
    Png wide = good;
    wide.width = MaxPictureSide + 1;
    wide.samples = {std::vector<quint16>(size_t(wide.width) * 3)}; // a whole row, as the builder reads it
    Png noPalette = good;
    noPalette.type = 3;
    noPalette.samples = {{0, 1}};
    QByteArray broken = good.file();
    broken[broken.indexOf("IDAT") + 4] = '\x00'; // no zlib stream
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"wider than any picture", wide.file()},
        {"a palette picture without its palette", noPalette.file()},
        {"pixels that are no zlib stream", broken},
        {"no end chunk", good.file().chopped(12)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { opened(c.file); }), 481) << c.name;
    EXPECT_EQ(errorOf([&] { opened(good.file()); }), 0);
}

// Only the top left part a surface shows is decoded, yet a file cut
// anywhere, even below that part, is refused.
TEST(PictureReaders, ReadOnlyWhatIsShownAndRefuseCutFiles)
{
    std::vector<std::vector<quint16>> grid;
    QImage whole(20, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y) {
        grid.emplace_back();
        for (int x = 0; x < 20; ++x) {
            grid.back().insert(grid.back().end(), {quint16(x * 10), quint16(y * 8), quint16(x + y)});
            whole.setPixel(x, y, qRgb(x * 10, y * 8, x + y));
        }
    }
    const QByteArray png = Png{.width = 20, .height = 30, .samples = grid}.file();
    const QByteArray interlaced = Png{.width = 20, .height = 30, .samples = grid, .interlaced = true}.file();
    QByteArray rgb;
    for (int y = 29; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < 20; ++x)
            row += bytes({x + y, y * 8, x * 10});
        rgb += rows({row});
    }
    const QByteArray bmp = Bitmap{.width = 20, .height = 30, .pixels = rgb}.file();
    for (const auto& [name, file] : {std::pair{"png", png}, {"interlaced", interlaced}, {"bmp", bmp}}) {
        EXPECT_EQ(pixelsOf(opened(file, QSize(7, 5))), pixelsOf(whole.copy(0, 0, 7, 5))) << name;
        EXPECT_EQ(pixelsOf(opened(file, QSize(100, 100))), pixelsOf(whole)) << name;
        for (const int cut : {1, 12, int(file.size()) / 2})
            EXPECT_EQ(errorOf([&] { opened(file.chopped(cut), QSize(7, 5)); }), 481) << name << " cut by " << cut;
    }
}

// Files of public conformance suites open as their reference renderings
// show them on a white surface: transparent pixels, and so those that
// run-length codes skip, white.
TEST(PictureReaders, SuiteFilesOpenAsTheirReferencesShow)
{
    const QString folder = QStringLiteral(PICTRA_SOURCE_DIR "/tests/fixtures/pictures/");
    const auto onWhite = [](const QImage& picture) {
        Surface surface(picture.width() * 15.0, picture.height() * 15.0);
        surface.setPicture(picture);
        return surface.image().convertToFormat(QImage::Format_RGB32);
    };
    const struct {
        const char* file;
        const char* reference;
    } cases[] = {
        {"tbbn2c16.png", "tbbn2c16.ref.png"},
        {"rgb16.bmp", "rgb16.ref.png"},
        {"rgb16-565.bmp", "rgb16-565.ref.png"},
        {"pal8rletrns.bmp", "pal8rletrns.ref.png"},
        {"pal4rlecut.bmp", "pal4rlecut.ref.png"},
        {"rgba32-1010102.bmp", "rgba32-1010102.ref.png"},
    };
    for (const auto& c : cases) {
        const QImage reference(folder + QLatin1String(c.reference));
        ASSERT_FALSE(reference.isNull()) << c.reference;
        QImage read;
        EXPECT_EQ(errorOf([&] { read = readPicture(folder + QLatin1String(c.file), QSize(1000, 1000)); }), 0) << c.file;
        EXPECT_EQ(onWhite(read), onWhite(reference)) << c.file;
    }
    // A 52-byte header whose red is the top byte: the same as its pixels
    // rewritten as a plain 24-bit bitmap show through Qt's reader.
    const QByteArray h52 = readAll(folder + "rgb32h52.bmp");
    ASSERT_EQ(h52.size(), 66 + 127 * 64 * 4);
    QByteArray plain;
    for (int at = 66; at < h52.size(); at += 4) {
        plain += h52.mid(at, 2); // blue, green
        plain += h52[at + 3];    // red
        if ((at - 66) / 4 % 127 == 126)
            plain += QByteArray(3, '\0'); // 127 x 3 bytes, padded to 384
    }
    const QImage expected = QImage::fromData(Bitmap{.width = 127, .height = 64, .pixels = plain}.file(), "BMP");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(readPicture(folder + "rgb32h52.bmp", QSize(1000, 1000)), expected.convertToFormat(QImage::Format_RGB32));

    // Whatever memory held before never shows: a file read again into
    // memory left full of another pattern opens the same.
    for (const char* file : {"badrle.bmp", "pal8rletrns.bmp", "pal4rlecut.bmp", "tbbn2c16.png", "rgb16.bmp"}) {
        const QString path = folder + QLatin1String(file);
        const QImage first = readPicture(path, QSize(1000, 1000));
        for (const char pattern : {'\x55', '\xAA'}) {
            const qsizetype bytes = first.sizeInBytes();
            std::unique_ptr<char[]> dirty(new char[size_t(bytes)]);
            std::memset(dirty.get(), pattern, size_t(bytes));
            dirty.reset();
            EXPECT_EQ(readPicture(path, QSize(1000, 1000)), first) << file;
        }
    }
}

// Files whose headers claim far more than their bytes hold: each opens as
// what it holds, or is refused, without the work or memory of its claim
// (bench/picturefile_bench.cpp times them and counts their memory).
TEST(PictureReaders, CraftedFilesOpenAsWhatTheyHold)
{
    using namespace crafted;
    const QRgb seven = qRgb(210, 45, 100); // endlessRuns' colour 7
    // Runs far past the first row's end are dropped; the row itself is full.
    QImage firstRow(64, 64, QImage::Format_ARGB32);
    firstRow.fill(Clear);
    for (int x = 0; x < 64; ++x)
        firstRow.setPixel(x, 0, seven);
    expectOpens("runs past the row's end, top down", endlessRuns(MaxPictureSide, 4000, true), firstRow);
    QImage none(64, 64, QImage::Format_ARGB32);
    none.fill(Clear);
    expectOpens("runs past the row's end, bottom up", endlessRuns(MaxPictureSide, 4000), none);

    // Jumps cover a large picture with a few bytes: it opens, transparent
    // but where its runs are.
    QImage sparse;
    EXPECT_EQ(errorOf([&] { sparse = opened(sparseBitmap(), QSize(4000, 4000)); }), 0);
    ASSERT_EQ(sparse.size(), QSize(4000, 4000));
    QImage expected(4000, 4000, QImage::Format_ARGB32);
    expected.fill(Clear);
    for (int k = 1; k <= 15; ++k)
        for (const QPoint p : {sparsePixel(k), sparsePixel(k) + QPoint(1, 0)})
            expected.setPixel(p, qRgb(200, 30, 60));
    EXPECT_TRUE(sparse == expected);
    // So does the end code alone: a whole picture, transparent.
    QImage empty;
    EXPECT_EQ(errorOf([&] { empty = opened(endOnlyRuns(1000), QSize(1000, 1000)); }), 0);
    QImage clear(1000, 1000, QImage::Format_ARGB32);
    clear.fill(Clear);
    EXPECT_TRUE(empty == clear);

    // A header without its pixels, and pixels one byte short, are refused
    // before a picture is made (Qt's TGA reader made up every missing pixel,
    // one byte at a time); a file that holds its claim opens.
    const struct {
        const char* name;
        QByteArray file;
        int error;
    } claims[] = {
        {"PPM, 16384 a side, no samples", lyingNetpbm('6', MaxPictureSide), 481},
        {"PGM, 16384 a side, no samples", lyingNetpbm('5', MaxPictureSide), 481},
        {"PPM, one byte short", QByteArray("P6\n2 1\n255\n\x01\x02\x03\x04\x05", 16), 481},
        {"PPM, 16-bit samples, half of them", QByteArray("P6 1 1 65535\n\x01\x02\x03", 16), 481},
        {"PBM, a row short", QByteArray("P4\n9 2\n\xFF\x80", 9), 481},
        {"plain PPM, digits for half the samples", QByteArray("P3\n2 2\n255\n1 2 3 4 5 6\n"), 481},
        {"PPM, whole", QByteArray("P6\n# made by hand\n2 1\n255\n\x01\x02\x03\x04\x05\x06", 32), 0},
        {"PBM, whole", QByteArray("P4\n9 2\n\xFF\x80\x00\x00", 11), 0},
        {"plain PGM, whole", QByteArray("P2 2 1 9 3 9\n"), 0},
        {"TGA, 256 a side, no pixels", lyingTga(256), 481},
        {"TGA, one byte short", tga(2, 1, bytes({1, 2, 3, 4, 5})), 481},
        {"TGA after a colour map, one byte short", tga(2, 1, bytes({1, 2, 3, 4, 5}), 3), 481},
        {"TGA after a colour map, whole", tga(2, 1, bytes({1, 2, 3, 4, 5, 6}), 3), 0},
        {"TGA, whole", tga(2, 1, bytes({1, 2, 3, 4, 5, 6})), 0},
        {"WBMP, 16384 a side, no rows", lyingWbmp(MaxPictureSide), 481},
        {"WBMP, a byte short", wbmp(9, 2, bytes({0xFF, 0x80, 0})), 481},
        {"WBMP, whole", wbmp(9, 2, bytes({0xFF, 0x80, 0, 0})), 0},
        {"XPM, 16384 a side, no rows", lyingXpm(MaxPictureSide), 481},
        {"XPM, a row short", xpm(3, 2, {"#.#"}), 481},
        {"XPM, whole", xpm(3, 2, {"#.#", "..."}), 0},
    };
    for (const auto& c : claims)
        EXPECT_EQ(errorOf([&] { opened(c.file); }), c.error) << c.name;
    QImage ppm;
    EXPECT_EQ(errorOf([&] { ppm = opened(claims[6].file); }), 0);
    EXPECT_EQ(pixelsOf(ppm), pixelsOf(picture(2, 1, {qRgb(1, 2, 3), qRgb(4, 5, 6)})));

    // A bitmap of stored rows that claims more of them than it holds.
    Bitmap tall{.width = 4, .height = MaxPictureSide, .bits = 24, .pixels = QByteArray(16 * 64, '\x7F')};
    EXPECT_EQ(errorOf([&] { opened(tall.file()); }), 481);
}

namespace {

// A 16-bit RGB or RGBA PNG written by libpng with only the given filters,
// its pixels in many small chunks.
QByteArray libpngFile(int width, int height, int channels, bool interlaced, int filters,
                      const std::vector<quint16>& samples)
{
    QByteArray file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_buffer_size(png, 97); // a pixel chunk every 97 bytes
    png_write_info(png, info);
    std::vector<png_byte> rows(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        rows[2 * i] = png_byte(samples[i] >> 8);
        rows[2 * i + 1] = png_byte(samples[i]);
    }
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y)
        pointers.push_back(rows.data() + size_t(y) * size_t(width) * size_t(channels) * 2);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

} // namespace

// 16-bit RGB and RGBA rows are inflated and unfiltered by the program's own
// code: every filter libpng writes, plain and interlaced, in many chunks,
// one of them empty, opens as the stored values scaled to 8 bits, whatever
// part is shown; a damaged chunk is refused.
TEST(PictureReaders, SixteenBitPngOfEveryFilterOpensAsItsValues)
{
    const int width = 37;
    const int height = 23;
    const struct {
        const char* name;
        int filters;
    } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                   {"average", PNG_FILTER_AVG}, {"Paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
    quint32 noise = 1;
    for (const int channels : {3, 4}) {
        // Gradients under noise, so that every filter has work; extremes in places.
        std::vector<quint16> samples;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c) {
                    noise = noise * 1664525u + 1013904223u;
                    const quint32 v = quint32(x * 1700 + y * 2500 + c * 9000) + (noise >> 22);
                    samples.push_back((x + y + c) % 11 == 0 ? quint16(0xFFFF * ((x + c) % 2)) : quint16(v));
                }
        QImage expected(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const quint16* p = samples.data() + (size_t(y) * width + size_t(x)) * size_t(channels);
                const auto c = [p](int k) { return int((quint32(p[k]) * 255 + 32895) >> 16); };
                expected.setPixel(x, y, qRgba(c(0), c(1), c(2), channels == 4 ? c(3) : 255));
            }
        for (const bool interlaced : {false, true})
            for (const auto& f : filters) {
                const std::string name = std::string(channels == 4 ? "RGBA, " : "RGB, ") +
                                         (interlaced ? "interlaced, " : "plain, ") + f.name;
                QByteArray file = libpngFile(width, height, channels, interlaced, f.filters, samples);
                ASSERT_FALSE(file.isEmpty()) << name;
                ASSERT_GT(file.count("IDAT"), 3) << name;
                file.insert(file.indexOf("IDAT") - 4, chunk("IDAT", {}));
                for (const QSize shown : {QSize(width, height), QSize(100, 100), QSize(5, 7)}) {
                    QImage read;
                    ASSERT_EQ(errorOf([&] { read = opened(file, shown); }), 0) << name;
                    EXPECT_EQ(pixelsOf(read), pixelsOf(expected.copy(QRect(QPoint(), shown).intersected(expected.rect()))))
                        << name << ", " << shown.width() << " x " << shown.height() << " shown";
                }
                QByteArray damaged = file;
                const qsizetype last = damaged.lastIndexOf("IDAT");
                damaged[last + 6] = char(damaged[last + 6] ^ 0x01);
                EXPECT_EQ(errorOf([&] { opened(damaged); }), 481) << name << ", a damaged chunk";
            }
    }
}

// Interlaced pictures are read pass by pass, each pass's shown pixels put
// in place: the same pixels as the same picture stored plainly, whatever
// part is shown.
TEST(PictureReaders, InterlacedPngMatchesThePlainOne)
{
    std::vector<std::vector<quint16>> grid;
    for (int y = 0; y < 19; ++y) {
        grid.emplace_back();
        for (int x = 0; x < 13 * 4; ++x)
            grid.back().push_back(quint16((x * 4099 + y * 257 * 3) & 0xFFFF));
    }
    const Png plain{.width = 13, .height = 19, .depth = 16, .type = 6, .samples = grid};
    Png interlaced = plain;
    interlaced.interlaced = true;
    for (const QSize shown : {QSize(13, 19), QSize(5, 3), QSize(1, 1), QSize(9, 17), QSize(100, 100)})
        EXPECT_EQ(pixelsOf(opened(interlaced.file(), shown)), pixelsOf(opened(plain.file(), shown)))
            << shown.width() << "x" << shown.height();
    const QImage grey = opened(crafted::greyPng16(37, 21, true), QSize(40, 40));
    EXPECT_EQ(grey.size(), QSize(37, 21));
    EXPECT_EQ(pixelsOf(grey), pixelsOf(opened(crafted::greyPng16(37, 21, false), QSize(40, 40))));
    EXPECT_EQ(grey.pixel(36, 20), qRgb(128, 128, 128));
}

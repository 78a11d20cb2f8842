// Writes the fuzzer's seed corpus into the folder given: tiny pictures of
// every kind Open reads, bitmaps of each header, bit depth and compression,
// PNG files of each colour type and depth, and cut and lying variants of
// them.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

#include "tests/picturebuilders.h"

using namespace pictra::testfiles;

namespace {

QByteArray palette(int colours)
{
    QByteArray p;
    for (int i = 0; i < colours; ++i)
        p.append(char(i * 37)).append(char(255 - i * 11)).append(char(i * 91)).append('\0');
    return p;
}

QByteArray filler(int w, int h, int bits)
{
    const int rowBytes = (w * bits + 31) / 32 * 4;
    QByteArray p(rowBytes * h, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char(i * 29 + 7);
    return p;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(0, 0, 255, 128));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());

    QList<QPair<QString, QByteArray>> seeds;
    const int w = 7, h = 5;
    const auto plain = [&](int bits, int height = h) {
        return Bitmap{.width = w, .height = height, .bits = bits,
                      .palette = bits <= 8 ? palette(1 << bits) : QByteArray(), .pixels = filler(w, h, bits)};
    };
    seeds.append({"bmp1", plain(1).file()});
    seeds.append({"bmp2", plain(2).file()});
    seeds.append({"bmp4", plain(4).file()});
    seeds.append({"bmp8", plain(8).file()});
    seeds.append({"bmp16", plain(16).file()});
    seeds.append({"bmp24", plain(24).file()});
    seeds.append({"bmp24-topdown", plain(24, -h).file()});
    seeds.append({"bmp32", plain(32).file()});
    // Every header size, OS/2's old and new and Windows' with the bit fields
    // in it or after it.
    for (const int header : {12, 16, 40, 52, 56, 64, 108, 124}) {
        Bitmap b = plain(8);
        b.headerSize = header;
        if (header == 12)
            b.palette = paletteOf({qRgb(255, 0, 0), qRgb(0, 0, 255)}, 3);
        seeds.append({QStringLiteral("bmp8-header%1").arg(header), b.file()});
        if (header >= 40 && header != 64) {
            Bitmap f = plain(32);
            f.headerSize = header;
            f.compression = 3;
            f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
            seeds.append({QStringLiteral("bmp32-fields-header%1").arg(header), f.file()});
        }
    }
    Bitmap fields16 = plain(16);
    fields16.compression = 3;
    fields16.masks = {0xF800, 0x07E0, 0x001F};
    seeds.append({"bmp16-565", fields16.file()});
    fields16.compression = 6;
    fields16.masks = {0x8000, 0x7FC0, 0x0030, 0x000F};
    seeds.append({"bmp16-1924", fields16.file()});
    // Run-length: runs, an absolute stretch, a delta, line ends and the end.
    const QByteArray rle8("\x03\x01\x00\x03\x02\x05\x07\x00\x00\x00\x00\x02\x01\x01\x04\x09\x00\x00\x00\x01", 20);
    seeds.append({"bmp8-rle",
                  Bitmap{.width = w, .height = h, .bits = 8, .compression = 1, .palette = palette(256), .pixels = rle8}
                      .file()});
    const QByteArray rle4("\x05\x12\x00\x04\x34\x56\x00\x00\x07\xAB\x00\x00\x00\x01", 14);
    seeds.append({"bmp4-rle",
                  Bitmap{.width = w, .height = h, .bits = 4, .compression = 2, .palette = palette(16), .pixels = rle4}
                      .file()});
    // OS/2's run-length coding of 24-bit pixels.
    const QByteArray rle24("\x02\x01\x02\x03\x00\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x00\x00\x02\x01\x01\x00\x01",
                           22);
    seeds.append({"bmp24-rle-os2",
                  Bitmap{.headerSize = 64, .width = w, .height = h, .bits = 24, .compression = 4, .pixels = rle24}
                      .file()});
    // PNG files of every colour type and depth; 16 bits with a transparent
    // colour; interlaced.
    const auto samples = [&](int channels, int most) {
        std::vector<std::vector<quint16>> grid(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w * channels; ++i)
                grid[size_t(y)].push_back(quint16((y * 131 + i * 71) % (most + 1)));
        return grid;
    };
    const std::pair<int, int> kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16},
                                         {3, 1}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    for (const auto& [type, depth] : kinds) {
        Png png{.width = w, .height = h, .depth = depth, .type = type};
        png.samples = samples(png.channels(), (1 << depth) - 1);
        if (type == 3)
            png.palette = QByteArray(3 << depth, '\x40');
        if (type == 0)
            png.transparent = big16s({3});
        if (type == 2)
            png.transparent = big16s({1, 2, 3});
        if (type == 3)
            png.transparent = bytes({0, 128});
        seeds.append({QStringLiteral("png-type%1-depth%2").arg(type).arg(depth), png.file()});
        png.interlaced = true;
        seeds.append({QStringLiteral("png-type%1-depth%2-interlaced").arg(type).arg(depth), png.file()});
    }
    // The old, short information header of 12 bytes.
    seeds.append({"bmp-core", Bitmap{.headerSize = 12, .width = w, .height = h, .pixels = filler(w, h, 24)}.file()});
    // What Save writes.
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "bmp").write(sample(w, h).convertToFormat(QImage::Format_RGB32));
        seeds.append({"saved", bytes});
    }
    seeds.append({"jpeg", encoded(sample(16, 12), "jpeg")});
    seeds.append({"jpeg-progressive", encoded(sample(16, 12), "jpeg", true)});
    seeds.append({"png", encoded(sample(w, h), "png")});
    seeds.append({"png-indexed", encoded(sample(w, h).convertToFormat(QImage::Format_Indexed8), "png")});
    // 16 bits a channel with the writer's filters: rows the program inflates and unfilters itself.
    seeds.append({"png16", encoded(sample(w, h).convertToFormat(QImage::Format_RGBX64), "png")});
    seeds.append({"png16-alpha", encoded(sample(w, h).convertToFormat(QImage::Format_RGBA64), "png")});
    for (const char* format : {"ppm", "pgm", "pbm", "xpm", "xbm", "ico"})
        seeds.append({QString::fromLatin1(format), encoded(sample(w, h), format)});

    // Files whose claims cost more than they hold, small enough for the
    // fuzzer's inputs: runs far past a row's end, pictures of jumps and of
    // the end code alone, netpbm, TGA, WBMP and XPM headers without pixels,
    // a large interlaced 16-bit PNG.
    seeds.append({"crafted-endless-runs", crafted::endlessRuns(16384, 16000)});
    seeds.append({"crafted-endless-runs-topdown", crafted::endlessRuns(16384, 16000, true)});
    seeds.append({"crafted-sparse", crafted::sparseBitmap()});
    seeds.append({"crafted-end-only-runs", crafted::endOnlyRuns(16384)});
    seeds.append({"crafted-lying-ppm", crafted::lyingNetpbm('6', 16384)});
    seeds.append({"crafted-lying-pgm", crafted::lyingNetpbm('5', 16384)});
    seeds.append({"crafted-interlaced-png16", crafted::greyPng16(2048, 2048, true)});
    seeds.append({"crafted-lying-tga", crafted::lyingTga(8192)});
    seeds.append({"crafted-lying-wbmp", crafted::lyingWbmp(16384)});
    seeds.append({"crafted-lying-xpm", crafted::lyingXpm(16384)});
    seeds.append({"tga", tga(2, 2, QByteArray(12, '\x40'), 2)});
    seeds.append({"wbmp", wbmp(9, 2, bytes({0xFF, 0x80, 0x55, 0x00}))});

    // Cut short, and lying about their size.
    const qsizetype count = seeds.size();
    for (qsizetype i = 0; i < count; ++i) {
        const auto [name, bytes] = seeds[i];
        if (bytes.isEmpty())
            continue;
        seeds.append({name + "-cut", bytes.left(bytes.size() * 2 / 3)});
        if (name.startsWith("bmp") && bytes.size() > 26) {
            QByteArray huge = bytes;
            huge[18] = char(0x60); // 60000 wide
            huge[19] = char(0xEA);
            huge[20] = 0;
            huge[21] = 0;
            seeds.append({name + "-wide", huge});
            QByteArray tall = bytes;
            tall[22] = char(0x80); // 16000 tall
            tall[23] = char(0x3E);
            seeds.append({name + "-tall", tall});
        }
    }
    for (const auto& [name, bytes] : seeds) {
        if (bytes.isEmpty())
            continue; // a format this Qt cannot write
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    std::printf("%lld seeds in %s\n", static_cast<long long>(seeds.size()), argv[1]);
    return 0;
}

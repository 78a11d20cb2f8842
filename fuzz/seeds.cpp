// Writes the fuzzer's seed corpus into the folder given: tiny pictures of
// every kind Open reads, bitmaps of each bit depth and compression, and cut
// and lying variants of them.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A Windows bitmap with an information header of 40 bytes.
QByteArray bitmap(int w, int h, quint16 bits, quint32 compression, const QByteArray& extra, const QByteArray& pixels)
{
    QByteArray info;
    put32(info, 40);
    put32(info, quint32(w));
    put32(info, quint32(h));
    put16(info, 1);
    put16(info, bits);
    put32(info, compression);
    put32(info, quint32(pixels.size()));
    put32(info, 3780);
    put32(info, 3780);
    put32(info, bits <= 8 ? quint32(extra.size() / 4) : 0);
    put32(info, 0);
    QByteArray file("BM");
    const quint32 offset = 14 + quint32(info.size() + extra.size());
    put32(file, offset + quint32(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    return file + info + extra + pixels;
}

QByteArray palette(int colours)
{
    QByteArray p;
    for (int i = 0; i < colours; ++i)
        p.append(char(i * 37)).append(char(255 - i * 11)).append(char(i * 91)).append('\0');
    return p;
}

QByteArray rows(int w, int h, int bits)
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
    seeds.append({"bmp1", bitmap(w, h, 1, 0, palette(2), rows(w, h, 1))});
    seeds.append({"bmp4", bitmap(w, h, 4, 0, palette(16), rows(w, h, 4))});
    seeds.append({"bmp8", bitmap(w, h, 8, 0, palette(256), rows(w, h, 8))});
    seeds.append({"bmp16", bitmap(w, h, 16, 0, {}, rows(w, h, 16))});
    QByteArray masks565;
    put32(masks565, 0xF800);
    put32(masks565, 0x07E0);
    put32(masks565, 0x001F);
    seeds.append({"bmp16-565", bitmap(w, h, 16, 3, masks565, rows(w, h, 16))});
    seeds.append({"bmp24", bitmap(w, h, 24, 0, {}, rows(w, h, 24))});
    seeds.append({"bmp24-topdown", bitmap(w, -h, 24, 0, {}, rows(w, h, 24))});
    seeds.append({"bmp32", bitmap(w, h, 32, 0, {}, rows(w, h, 32))});
    QByteArray masks32;
    put32(masks32, 0x00FF0000);
    put32(masks32, 0x0000FF00);
    put32(masks32, 0x000000FF);
    seeds.append({"bmp32-fields", bitmap(w, h, 32, 3, masks32, rows(w, h, 32))});
    // Run-length: runs, an absolute stretch, a delta, line ends and the end.
    const QByteArray rle8("\x03\x01\x00\x03\x02\x05\x07\x00\x00\x00\x00\x02\x01\x01\x04\x09\x00\x00\x00\x01", 20);
    seeds.append({"bmp8-rle", bitmap(w, h, 8, 1, palette(256), rle8)});
    const QByteArray rle4("\x05\x12\x00\x04\x34\x56\x00\x00\x07\xAB\x00\x00\x00\x01", 14);
    seeds.append({"bmp4-rle", bitmap(w, h, 4, 2, palette(16), rle4)});
    // The old, short information header of 12 bytes.
    {
        QByteArray core;
        put32(core, 12);
        put16(core, quint16(w));
        put16(core, quint16(h));
        put16(core, 1);
        put16(core, 24);
        QByteArray file("BM");
        const QByteArray px = rows(w, h, 24);
        put32(file, quint32(26 + px.size()));
        put32(file, 0);
        put32(file, 26);
        seeds.append({"bmp-core", file + core + px});
    }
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
    for (const char* format : {"ppm", "pgm", "pbm", "xpm", "xbm", "ico"})
        seeds.append({QString::fromLatin1(format), encoded(sample(w, h), format)});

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

#pragma once

// Picture files built byte by byte, for the tests and the fuzzer's seeds:
// bitmaps with any header, palette and pixel layout, PNG files of any
// depth and colour type, interlaced or not, and TGA, WBMP and XPM files.
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>
#include <zlib.h>

namespace pictra::testfiles {

inline void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void putBig32(QByteArray& b, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A bitmap file: the information header of `headerSize` bytes (12 the old
// OS/2 one; 16 to 64 OS/2's newer one, whose fields past the first 40
// are left zero; 40, 52, 56, 108 or 124 Windows'), bit fields in the header
// where it has room for them and after it otherwise, the palette as stored,
// then the pixels.
struct Bitmap {
    int headerSize = 40;
    int width = 0;
    int height = 0; // negative: stored top down
    int bits = 24;
    quint32 compression = 0;
    std::vector<quint32> masks = {};
    QByteArray palette = {};
    QByteArray pixels = {};
    quint32 colours = 0;

    QByteArray file() const
    {
        QByteArray info;
        put32(info, quint32(headerSize));
        if (headerSize == 12) {
            put16(info, quint32(width));
            put16(info, quint32(height));
            put16(info, 1);
            put16(info, quint32(bits));
        } else {
            put32(info, quint32(width));
            put32(info, quint32(height));
            put16(info, 1);
            put16(info, quint32(bits));
            put32(info, compression);
            put32(info, quint32(pixels.size()));
            put32(info, 2835);
            put32(info, 2835);
            put32(info, colours);
            put32(info, 0);
            for (const quint32 mask : masks)
                put32(info, mask);
            info = info.leftJustified(headerSize, '\0');
        }
        // Bit fields a Windows header has no room for follow it.
        const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize >= 108;
        const QByteArray afterHeader = windows ? info.mid(headerSize) : QByteArray();
        info.truncate(headerSize);
        QByteArray file("BM");
        const quint32 offset = quint32(14 + info.size() + afterHeader.size() + palette.size());
        put32(file, offset + quint32(pixels.size()));
        put32(file, 0);
        put32(file, offset);
        return file + info + afterHeader + palette + pixels;
    }
};

// Rows of bytes, each padded to four.
inline QByteArray rows(std::initializer_list<QByteArray> list)
{
    QByteArray out;
    for (QByteArray row : list) {
        while (row.size() % 4 != 0)
            row.append('\0');
        out += row;
    }
    return out;
}

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

inline QByteArray le16s(std::initializer_list<quint32> list)
{
    QByteArray b;
    for (quint32 v : list)
        put16(b, v);
    return b;
}

inline QByteArray le32s(std::initializer_list<quint32> list)
{
    QByteArray b;
    for (quint32 v : list)
        put32(b, v);
    return b;
}

// Palette entries: blue, green, red and (but in the old OS/2 header) a zero.
inline QByteArray paletteOf(std::initializer_list<QRgb> colours, int entry = 4)
{
    QByteArray p;
    for (QRgb c : colours) {
        p.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (entry == 4)
            p.append('\0');
    }
    return p;
}

inline quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFF;
    for (const char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray c;
    putBig32(c, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    c += body;
    putBig32(c, crc32(body));
    return c;
}

// The passes a PNG's rows are stored in: each one's first column and row,
// then its steps across and down. Adam7's seven when interlaced, else one.
inline std::vector<std::array<int, 4>> passes(bool interlaced)
{
    if (!interlaced)
        return {{0, 0, 1, 1}};
    return {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
}

// A PNG file of samples as stored (channel values of `depth` bits), each
// row with no filter, interlaced or not.
struct Png {
    int width = 0;
    int height = 0;
    int depth = 8;
    int type = 2; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    std::vector<std::vector<quint16>> samples = {}; // a row's channels one after the other
    QByteArray palette = {};
    QByteArray transparent = {}; // the tRNS chunk's data
    bool interlaced = false;

    int channels() const { return type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1; }

    QByteArray file() const
    {
        QByteArray header;
        putBig32(header, quint32(width));
        putBig32(header, quint32(height));
        header += bytes({depth, type, 0, 0, interlaced ? 1 : 0});
        QByteArray raw;
        for (const auto& [x0, y0, dx, dy] : passes(interlaced)) {
            if (x0 >= width)
                continue;
            for (int y = y0; y < height; y += dy) {
                raw.append('\0'); // no filter
                quint32 bits = 0;
                int count = 0;
                for (int x = x0; x < width; x += dx) {
                    for (int c = 0; c < channels(); ++c) {
                        const quint16 v = samples[size_t(y)][size_t(x * channels() + c)];
                        if (depth == 16) {
                            raw.append(char(v >> 8)).append(char(v & 0xFF));
                        } else {
                            bits = bits << depth | v;
                            count += depth;
                            if (count == 8) {
                                raw.append(char(bits));
                                bits = 0;
                                count = 0;
                            }
                        }
                    }
                }
                if (count > 0)
                    raw.append(char(bits << (8 - count)));
            }
        }
        QByteArray file("\x89PNG\r\n\x1a\n");
        file += chunk("IHDR", header);
        // A gamma that would change every value if it were applied.
        QByteArray gamma;
        putBig32(gamma, 100000);
        file += chunk("gAMA", gamma);
        if (!palette.isEmpty())
            file += chunk("PLTE", palette);
        if (!transparent.isEmpty())
            file += chunk("tRNS", transparent);
        file += chunk("IDAT", qCompress(raw).mid(4)); // without Qt's length in front
        return file + chunk("IEND", {});
    }
};

inline QByteArray big16s(std::initializer_list<quint32> list)
{
    QByteArray b;
    for (quint32 v : list)
        b.append(char(v >> 8)).append(char(v & 0xFF));
    return b;
}

// An uncompressed 24-bit TGA file of width x height pixels that stores
// `pixels` (blue, green, red; the bottom row first), however many they are,
// after a colour map of `mapEntries` 24-bit entries. It has an image ID of
// one byte (without one its first bytes are a cursor file's) and the footer
// that marks the format.
inline QByteArray tga(int width, int height, const QByteArray& pixels, int mapEntries = 0)
{
    QByteArray file = bytes({1, mapEntries > 0 ? 1 : 0, 2});
    put16(file, 0);
    put16(file, quint32(mapEntries));
    file += bytes({mapEntries > 0 ? 24 : 0});
    put32(file, 0); // origin
    put16(file, quint32(width));
    put16(file, quint32(height));
    file += bytes({24, 0});
    file += "i";
    file += QByteArray(qsizetype(mapEntries) * 3, '\x11');
    file += pixels;
    file += QByteArray(8, '\0'); // no extension area or developer directory
    return file + "TRUEVISION-XFILE." + QByteArray(1, '\0');
}

// A WBMP file of width x height pixels whose rows are `rows`, however many
// bytes they are.
inline QByteArray wbmp(int width, int height, const QByteArray& rows)
{
    QByteArray file = bytes({0, 0});
    for (const int v : {width, height}) {
        for (int shift = 28; shift > 0; shift -= 7)
            if (v >> shift != 0)
                file.append(char(0x80 | ((v >> shift) & 0x7F)));
        file.append(char(v & 0x7F));
    }
    return file + rows;
}

// An XPM file of width x height pixels in two colours ('.' white, '#'
// black), one character a pixel, with the rows given.
inline QByteArray xpm(int width, int height, std::initializer_list<const char*> rows)
{
    QByteArray file = QStringLiteral("/* XPM */\nstatic const char *picture[] = {\n\"%1 %2 2 1\",\n").arg(width).arg(height).toLatin1();
    file += "\". c #FFFFFF\",\n\"# c #000000\",\n";
    for (const char* row : rows)
        file += QByteArray("\"") + row + "\",\n";
    return file + "};\n";
}

// Files whose headers claim far more than their bytes hold, or that make a
// reader work far more than their pixels need.
namespace crafted {

// A run-length bitmap of side x side pixels whose data are `runs` runs of
// 255 pixels of colour 7 (FF 07) and no line end: every run but the first
// few lies past the first row's end.
inline QByteArray endlessRuns(int side, qint64 runs, bool topDown = false)
{
    QByteArray palette;
    for (int i = 0; i < 8; ++i)
        palette += paletteOf({qRgb(i * 30, 255 - i * 30, 100)});
    return Bitmap{.width = side, .height = topDown ? -side : side, .bits = 8, .compression = 1,
                  .palette = palette, .pixels = QByteArray("\xFF\x07", 2).repeated(runs)}
        .file();
}

// A valid 4000 x 4000 run-length bitmap of a few hundred bytes: jumps of
// 255 right and 255 down, each followed by a run of two pixels of colour 1,
// then the end. Everything else is transparent.
inline QByteArray sparseBitmap()
{
    QByteArray codes;
    for (int k = 0; k < 15; ++k)
        codes += bytes({0, 2, 255, 255, 2, 1});
    codes += bytes({0, 1});
    return Bitmap{.width = 4000, .height = 4000, .bits = 8, .compression = 1,
                  .palette = paletteOf({qRgb(0, 0, 0), qRgb(200, 30, 60)}), .pixels = codes, .colours = 2}
        .file();
}
// A run-length bitmap of side x side pixels whose only code is the end:
// a whole picture, all of it transparent, in two bytes of data.
inline QByteArray endOnlyRuns(int side)
{
    return Bitmap{.width = side, .height = side, .bits = 8, .compression = 1,
                  .palette = paletteOf({qRgb(0, 0, 0)}), .pixels = bytes({0, 1}), .colours = 1}
        .file();
}
// Where sparseBitmap() draws, top down: the two pixels after jump k (1..15).
inline QPoint sparsePixel(int k)
{
    return QPoint(k * 255 + (k - 1) * 2, 4000 - 1 - k * 255);
}

// A PGM ('5') or PPM ('6') header that claims side x side pixels, and not
// one sample after it.
inline QByteArray lyingNetpbm(char kind, int side)
{
    return QStringLiteral("P%1\n%2 %2\n255\n").arg(QChar::fromLatin1(kind)).arg(side).toLatin1();
}

// Files of Qt's readers that claim side x side pixels (a TGA file at
// most 8192 a side) and hold none of them.
inline QByteArray lyingTga(int side)
{
    return tga(side, side, {});
}
inline QByteArray lyingWbmp(int side)
{
    return wbmp(side, side, {});
}
inline QByteArray lyingXpm(int side)
{
    return xpm(side, side, {});
}

// A 16-bit RGB PNG of one grey (every sample 0x8080), interlaced or not,
// deflated a block at a time: 16384 x 16384 of it take 1.6 GB of samples
// and under 2 MB of file.
inline QByteArray greyPng16(int width, int height, bool interlaced)
{
    QByteArray header;
    putBig32(header, quint32(width));
    putBig32(header, quint32(height));
    header += bytes({16, 2, 0, 0, interlaced ? 1 : 0});
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE);
    QByteArray data;
    QByteArray out(1 << 16, '\0');
    const auto feed = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    for (const auto& [x0, y0, dx, dy] : passes(interlaced)) {
        if (x0 >= width || y0 >= height)
            continue;
        QByteArray row(1 + (width - x0 + dx - 1) / dx * 6, '\x80');
        row[0] = '\0'; // no filter
        for (int y = y0; y < height; y += dy)
            feed(row, Z_NO_FLUSH);
    }
    feed({}, Z_FINISH);
    deflateEnd(&z);
    QByteArray file("\x89PNG\r\n\x1a\n");
    file += chunk("IHDR", header);
    for (qsizetype at = 0; at < data.size(); at += 1 << 20)
        file += chunk("IDAT", data.mid(at, 1 << 20));
    return file + chunk("IEND", {});
}

} // namespace crafted

} // namespace pictra::testfiles

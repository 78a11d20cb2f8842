#include "document/bmpreader.h"

#include "document/bytes.h"
#include "document/picturefile.h"
#include "editor/rasterimage.h"

#include <array>
#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace pictra {

namespace {

quint16 le16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char* p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Rle24 = 4, AlphaBitFields = 6 };

// One channel's bits in a pixel, scaled to 0..255 as round(v × 255 / max),
// whatever its width and position.
class Channel {
public:
    Channel() = default;
    explicit Channel(quint32 mask)
        : m_mask(mask), m_shift(mask == 0 ? 0 : std::countr_zero(mask)), m_max(mask >> m_shift)
    {
        if (m_max < 65536) {
            m_table.resize(m_max + 1);
            for (quint32 v = 0; v <= m_max; ++v)
                m_table[v] = scale(v);
        }
    }
    quint32 operator()(quint32 pixel) const
    {
        const quint32 v = (pixel & m_mask) >> m_shift;
        return m_table.empty() ? scale(v) : m_table[v];
    }

private:
    quint32 scale(quint64 v) const { return m_max == 0 ? 0 : quint32((2 * v * 255 + m_max) / (2 * quint64(m_max))); }

    quint32 m_mask = 0;
    int m_shift = 0;
    quint32 m_max = 0;
    std::vector<quint8> m_table;
};

struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bits = 0;
    quint32 compression = Rgb;
    std::array<quint32, 4> masks{}; // red, green, blue, alpha
    std::array<QRgb, 256> palette{};
    qint64 offset = 0;

    bool runLength() const { return compression == Rle8 || compression == Rle4 || compression == Rle24; }
    // A stored row's bytes, padded to four, when the rows are stored as they are.
    qint64 rowBytes() const { return (width * bits + 31) / 32 * 4; }
    bool alpha() const { return masks[3] != 0; }
};

// The headers: Windows' of 40, 52, 56, 108 and 124 bytes, OS/2's of 12 and of
// 16 to 64 (the fields a shorter one leaves out are zero).
std::optional<Layout> layoutOf(QIODevice& device)
{
    device.seek(0);
    const QByteArray file = device.read(18);
    if (file.size() < 18 || !looksLikeBitmap(file))
        return {};
    Layout l;
    l.offset = le32(file.constData() + 10);
    const quint32 headerSize = le32(file.constData() + 14);
    const bool os2Old = headerSize == 12;
    const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize >= 108;
    const bool os2 = !windows && headerSize >= 16 && headerSize <= 64;
    if (!os2Old && !windows && !os2)
        return {};
    // Fields past the newest header's are not known; they are skipped.
    const QByteArray info = device.read(std::min<quint32>(headerSize, 124) - 4);
    if (info.size() + 4 < std::min<quint32>(headerSize, 124))
        return {};
    const auto field = [&info](int at, int size) -> quint32 {
        at -= 4; // the header's size is not in `info`
        if (at + size > info.size())
            return 0;
        return size == 2 ? le16(info.constData() + at) : le32(info.constData() + at);
    };
    quint32 colours = 0;
    if (os2Old) {
        l.width = field(4, 2);
        l.height = field(6, 2);
        l.bits = int(field(10, 2));
    } else {
        l.width = qint32(field(4, 4));
        l.height = qint32(field(8, 4));
        l.bits = int(field(14, 2));
        l.compression = field(16, 4);
        colours = field(32, 4);
    }
    // A negative height says the rows are stored top down.
    l.topDown = l.height < 0;
    l.height = std::abs(l.height);
    if (l.width < 1 || l.height < 1 || l.width > MaxPictureSide || l.height > MaxPictureSide)
        return {};

    // OS/2's compression 3 is Huffman coding and 4 run-length 24-bit pixels;
    // Windows' 4 and 5 are a whole JPEG or PNG inside: none of those is read.
    if (os2 && l.compression == 3)
        return {};
    if (windows && l.compression == 4)
        return {};
    const int b = l.bits;
    const bool known = (l.compression == Rgb && (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32))
                       || (l.compression == Rle8 && b == 8) || (l.compression == Rle4 && b == 4)
                       || (l.compression == Rle24 && b == 24)
                       || ((l.compression == BitFields || l.compression == AlphaBitFields)
                           && (b == 16 || b == 24 || b == 32));
    if (!known)
        return {};

    // Bit fields are in the header from its 40th byte on, or after a header
    // too short for them.
    qint64 after = 14 + qint64(headerSize);
    if (l.compression == BitFields || l.compression == AlphaBitFields) {
        const int inHeader = windows ? int(std::clamp<qint64>((qint64(info.size()) + 4 - 40) / 4, 0, 4)) : 0;
        const int wanted = l.compression == AlphaBitFields ? 4 : 3;
        QByteArray fields = info.mid(36, inHeader * 4);
        if (inHeader < wanted) {
            device.seek(after);
            const QByteArray more = device.read((wanted - inHeader) * 4);
            if (more.size() < (wanted - inHeader) * 4)
                return {};
            fields += more;
            after += more.size();
        }
        for (int i = 0; i * 4 < fields.size(); ++i)
            l.masks[size_t(i)] = le32(fields.constData() + i * 4);
    } else if (b == 16) {
        l.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (b > 16) {
        l.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }
    // The pixels come after the header and in the file.
    if (l.offset < after || l.offset >= device.size())
        return {};

    // The palette: as many colours as the header says and the room before
    // the pixels holds; an index past it is black.
    l.palette.fill(qRgb(0, 0, 0));
    if (b <= 8) {
        const int entry = os2Old ? 3 : 4;
        qint64 count = colours == 0 || colours > (1u << b) ? (1 << b) : colours;
        count = std::min(count, (l.offset - after) / entry);
        device.seek(after);
        const QByteArray p = device.read(count * entry);
        if (p.size() < count * entry)
            return {};
        for (int i = 0; i < count; ++i) {
            const char* e = p.constData() + i * entry;
            l.palette[size_t(i)] = qRgb(quint8(e[2]), quint8(e[1]), quint8(e[0]));
        }
    }
    return l;
}

// Turns a stored row of `count` pixels into the picture's.
class RowReader {
public:
    explicit RowReader(const Layout& l) : m_layout(l)
    {
        const auto& m = l.masks;
        m_plain = l.bits == 24 ? m == std::array<quint32, 4>{0xFF0000, 0xFF00, 0xFF, 0}
                               : l.bits == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF
                                     && (m[3] == 0 || m[3] == 0xFF000000);
        if (l.bits < 16 || m_plain)
            return;
        m_channels = {Channel(m[0]), Channel(m[1]), Channel(m[2]), Channel(m[3])};
        if (l.bits == 16) {
            m_table.resize(65536);
            for (quint32 v = 0; v < 65536; ++v)
                m_table[v] = pixel(v);
        }
    }

    void operator()(const uchar* in, QRgb* out, qint64 count) const
    {
        const int bits = m_layout.bits;
        if (bits <= 8) {
            const int perByte = 8 / bits;
            const int mask = (1 << bits) - 1;
            for (qint64 x = 0; x < count; ++x) {
                const int shift = 8 - bits * int(x % perByte + 1);
                out[x] = m_layout.palette[size_t((in[x / perByte] >> shift) & mask)];
            }
        } else if (bits == 16) {
            for (qint64 x = 0; x < count; ++x)
                out[x] = m_table[in[2 * x] | in[2 * x + 1] << 8];
        } else if (bits == 24 && m_plain) {
            for (qint64 x = 0; x < count; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        } else if (bits == 32 && m_plain) {
            const quint32 opaque = m_layout.alpha() ? 0 : 0xFF000000;
            for (qint64 x = 0; x < count; ++x, in += 4)
                out[x] = le32(reinterpret_cast<const char*>(in)) | opaque;
        } else {
            const int bytes = bits / 8;
            for (qint64 x = 0; x < count; ++x, in += bytes)
                out[x] = pixel(bytes == 3 ? quint32(in[0] | in[1] << 8 | in[2] << 16)
                                          : le32(reinterpret_cast<const char*>(in)));
        }
    }

private:
    QRgb pixel(quint32 v) const
    {
        const auto& c = m_channels;
        return qRgba(int(c[0](v)), int(c[1](v)), int(c[2](v)), m_layout.alpha() ? int(c[3](v)) : 255);
    }

    const Layout& m_layout;
    bool m_plain = false;
    std::array<Channel, 4> m_channels;
    std::vector<QRgb> m_table;
};

bool readRows(QIODevice& device, const Layout& l, QImage& image)
{
    const qint64 rowBytes = l.rowBytes();
    // The rows shown are stored together: the first ones of a top-down
    // bitmap, the last ones of a bottom-up one.
    const qint64 shown = image.height();
    const qint64 first = l.topDown ? 0 : l.height - shown;
    if (!device.seek(l.offset + first * rowBytes))
        return false;
    const RowReader convert(l);
    const qint64 rowsABlock = std::max<qint64>(1, (qint64(1) << 20) / rowBytes);
    for (qint64 done = 0; done < shown;) {
        const qint64 rows = std::min(rowsABlock, shown - done);
        const QByteArray block = device.read(rows * rowBytes);
        if (block.size() < rows * rowBytes)
            return false;
        for (qint64 i = 0; i < rows; ++i) {
            const qint64 stored = first + done + i;
            const qint64 y = l.topDown ? stored : l.height - 1 - stored;
            convert(reinterpret_cast<const uchar*>(block.constData()) + i * rowBytes,
                    reinterpret_cast<QRgb*>(image.scanLine(int(y))), image.width());
        }
        done += rows;
    }
    return true;
}

// Run-length data: runs and stretches of pixels, line ends, jumps and an
// end, in any order. What they never reach stays transparent; pixels past
// a row's end are dropped, at once and not one by one, so that the time
// goes with the bytes read and the pixels written. The data ends where its
// bytes end, too.
void readRuns(QIODevice& device, const Layout& l, QImage& image)
{
    device.seek(l.offset);
    Bytes in(device);
    const bool rle4 = l.compression == Rle4;
    const int pixelBytes = l.compression == Rle24 ? 3 : 1;
    const qint64 width = image.width();
    qint64 x = 0;
    qint64 row = 0; // in the order stored
    // The pixels of the current row the picture shows from x on, at most `count`.
    const auto shown = [&](qint64 count) -> std::pair<QRgb*, qint64> {
        const qint64 y = l.topDown ? row : l.height - 1 - row;
        if (x >= width || y >= image.height())
            return {nullptr, 0};
        return {reinterpret_cast<QRgb*>(image.scanLine(int(y))) + x, std::min(count, width - x)};
    };
    const auto colour = [&](const uchar* p) {
        return pixelBytes == 3 ? qRgb(p[2], p[1], p[0]) : l.palette[p[0]];
    };
    uchar stored[255 * 3];
    quint8 count = 0;
    quint8 code = 0;
    while (row < l.height && in.next(count) && in.next(code)) {
        if (count > 0) {
            // A run: one colour, or for 4 bits two alternating.
            stored[0] = code;
            if (pixelBytes == 3 && !in.read(reinterpret_cast<char*>(stored + 1), 2))
                return;
            const auto [out, n] = shown(count);
            const QRgb even = rle4 ? l.palette[code >> 4] : colour(stored);
            const QRgb odd = rle4 ? l.palette[code & 15] : even;
            for (qint64 i = 0; i < n; ++i)
                out[i] = i % 2 == 0 ? even : odd;
            x += count;
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            quint8 right = 0;
            quint8 down = 0;
            if (!in.next(right) || !in.next(down))
                return;
            x += right;
            row += down;
        } else {
            // A stretch of `code` pixels as stored, padded to an even length.
            const qint64 bytes = rle4 ? (code + 1) / 2 : qint64(code) * pixelBytes;
            // Cut short, it still gives the pixels whose bytes are there.
            const qint64 got = in.readUpTo(reinterpret_cast<char*>(stored), bytes);
            const qint64 pixels = got == bytes ? code : rle4 ? got * 2 : got / pixelBytes;
            const auto [out, n] = shown(pixels);
            for (qint64 i = 0; i < n; ++i)
                out[i] = rle4 ? l.palette[i % 2 == 0 ? stored[i / 2] >> 4 : stored[i / 2] & 15]
                              : colour(stored + i * pixelBytes);
            x += code;
            if (got < bytes || (bytes % 2 != 0 && !in.skip(1)))
                return;
        }
    }
}

} // namespace

bool looksLikeBitmap(const QByteArray& start)
{
    return start.startsWith("BM");
}

QImage readBitmap(QIODevice& device, QSize shown)
{
    const std::optional<Layout> l = layoutOf(device);
    if (!l)
        return {};
    // Rows stored as they are must all be in the file: one too short for
    // its claim is refused before anything is made for it. Run-length data
    // may cover the whole picture with a few jumps, or leave all of it
    // transparent with its end code alone, so its size bounds nothing of
    // the picture's: that costs its own pixels, which Open has checked
    // against the memory there is.
    if (!l->runLength() && device.size() < l->offset + l->rowBytes() * l->height)
        return {};
    const QSize part(int(std::min<qint64>(l->width, shown.width())), int(std::min<qint64>(l->height, shown.height())));
    QImage image = newRasterImage(part, l->runLength() || l->alpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (l->runLength()) {
        image.fill(Qt::transparent);
        readRuns(device, *l, image);
    } else if (!readRows(device, *l, image)) {
        return {};
    }
    return image;
}

} // namespace pictra

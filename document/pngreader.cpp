#include "document/pngreader.h"

#include "document/bytes.h"
#include "document/picturefile.h"
#include "editor/rasterimage.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace pictra {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";

// The file as libpng reads it, with the last chunk header it read: where
// libpng's part ends, that of the first chunk of pixels.
struct Source {
    explicit Source(QIODevice& device) : bytes(device) {}
    Bytes bytes;
    char header[8] = {};
};

void readData(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (!source->bytes.read(reinterpret_cast<char*>(data), qint64(length)))
        png_error(png, "cut");
    if (length == 8)
        std::memcpy(source->header, data, 8);
}

// libpng's words would go to the standard error; the refusal is the error box's.
void refuse(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

// A row's pixels as decoded, `count` of them, put `step` pixels apart.
using Convert = void (*)(const png_byte* in, quint32* out, size_t count, size_t step);

// Pixels libpng has turned into QImage's 32-bit ones.
void copyPixels(const png_byte* in, quint32* out, size_t count, size_t step)
{
    if (step == 1) {
        std::memcpy(out, in, count * 4);
        return;
    }
    const auto* pixels = reinterpret_cast<const quint32*>(in);
    for (size_t i = 0; i < count; ++i)
        out[i * step] = pixels[i];
}

// 16-bit RGB or RGBA as stored, scaled to 8 bits in one pass, as libpng's
// scaling does it (round(v x 255 / 65535)); its own transforms take three
// passes over every row.
template <int Channels>
void scaleSixteenBits(const png_byte* in, quint32* out, size_t count, size_t step)
{
    for (size_t i = 0; i < count; ++i, in += 2 * Channels) {
        const auto c = [in](int k) { return (quint32(in[2 * k] << 8 | in[2 * k + 1]) * 255 + 32895) >> 16; };
        out[i * step] = (Channels == 4 ? c(3) : 255u) << 24 | c(0) << 16 | c(1) << 8 | c(2);
    }
}

struct Decoding {
    QSize shown;
    QImage image;
    std::vector<png_byte> row; // one row as libpng gives it
    bool toTheEnd = false;     // the chunks after the pixels were read too
    // 16-bit RGB and RGBA: the pixels are left to readRows().
    bool rowsHere = false;
    // The stored rows, and how a row's pixels become the picture's.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    size_t pixelBytes = 4;
    Convert convert = copyPixels;
};

// One pass of a picture's rows, Adam7's or the only one.
struct Pass {
    png_uint_32 rows = 0;
    png_uint_32 columns = 0;
    png_uint_32 x0 = 0;
    png_uint_32 y0 = 0;
    png_uint_32 dx = 1;
    png_uint_32 dy = 1;
};

Pass pass(png_uint_32 width, png_uint_32 height, bool interlaced, int n)
{
    if (!interlaced)
        return {height, width};
    return {png_uint_32(PNG_PASS_ROWS(height, n)),
            png_uint_32(PNG_PASS_COLS(width, n)),
            png_uint_32(PNG_PASS_START_COL(n)),
            png_uint_32(PNG_PASS_START_ROW(n)),
            1u << PNG_PASS_COL_SHIFT(n),
            1u << PNG_PASS_ROW_SHIFT(n)};
}

// Adam7: every pass covers a grid of its own; together they cover every
// pixel once. All passes are read, the shown part of each put in place. A
// plain picture is one pass, read as far as its shown rows. `nextRow(r,
// length)` gives a pass's row r of `length` bytes as stored, or null to stop.
template <typename NextRow>
bool placeRows(Decoding& d, NextRow nextRow)
{
    const int w = d.image.width();
    const int h = d.image.height();
    for (int n = 0; n < (d.interlaced ? 7 : 1); ++n) {
        Pass p = pass(d.width, d.height, d.interlaced, n);
        if (!d.interlaced)
            p.rows = png_uint_32(h);
        if (p.rows == 0 || p.columns == 0)
            continue; // not stored at all
        const size_t length = size_t(p.columns) * d.pixelBytes;
        const png_uint_32 shownColumns = p.x0 < png_uint_32(w) ? (png_uint_32(w) - p.x0 + p.dx - 1) / p.dx : 0;
        for (png_uint_32 r = 0; r < p.rows; ++r) {
            const png_byte* row = nextRow(r, length);
            if (!row)
                return false;
            const png_uint_32 y = p.y0 + r * p.dy;
            if (y < png_uint_32(h) && shownColumns > 0)
                d.convert(row, reinterpret_cast<quint32*>(d.image.scanLine(int(y))) + p.x0, shownColumns, p.dx);
        }
    }
    return true;
}

// Every libpng call is here, after the point its errors jump back to; no
// object with a destructor is made in between.
bool decode(png_structp png, png_infop info, Decoding& d)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    Convert convert = copyPixels;
    size_t pixelBytes = 4;
    if (png_get_bit_depth(png, info) == 16 && !transparentColour
        && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA)) {
        convert = type == PNG_COLOR_TYPE_RGB ? scaleSixteenBits<3> : scaleSixteenBits<4>;
        pixelBytes = type == PNG_COLOR_TYPE_RGB ? 6 : 8;
        d.rowsHere = true;
    } else {
        png_set_expand(png); // palettes, grey under 8 bits, a transparent colour as alpha
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png); // QImage's 32-bit pixels are B, G, R, A in memory
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // No interlace handling: libpng would widen every row of every pass to
    // the whole width and merge it, several times the work of the pixels
    // themselves. The passes' rows come as stored, and their shown pixels
    // are put in place here.
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(width) * pixelBytes;
    if (png_get_rowbytes(png, info) != rowBytes)
        return false;

    const int w = int(std::min<png_uint_32>(width, png_uint_32(d.shown.width())));
    const int h = int(std::min<png_uint_32>(height, png_uint_32(d.shown.height())));
    d.image = newRasterImage(QSize(w, h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (d.image.isNull())
        return false;
    d.width = width;
    d.height = height;
    d.interlaced = interlaced;
    d.pixelBytes = pixelBytes;
    d.convert = convert;
    if (d.rowsHere)
        return true;
    d.row.assign(rowBytes, 0);
    placeRows(d, [png, &d](png_uint_32, size_t) {
        png_read_row(png, d.row.data(), nullptr); // jumps back on a fault
        return static_cast<const png_byte*>(d.row.data());
    });
    // The rows below the shown ones are not decoded, but the file must hold
    // them: the chunks are checked to its end (chunksComplete).
    if (interlaced || png_uint_32(h) == height) {
        png_read_end(png, nullptr);
        d.toTheEnd = true;
    }
    return true;
}

quint32 be32(const char* p)
{
    return quint32(quint8(p[0])) << 24 | quint8(p[1]) << 16 | quint8(p[2]) << 8 | quint8(p[3]);
}

// Whether every chunk is whole up to and with the end chunk, from the one
// whose header is `head`: a cut file is refused even where only rows that
// are not shown are missing.
bool chunksCompleteFrom(Bytes& in, const char* header)
{
    char head[8];
    std::memcpy(head, header, 8);
    for (;;) {
        const quint32 length = be32(head);
        if (length > 0x7FFFFFFFu)
            return false;
        if (!in.skip(qint64(length) + 4)) // the data and its check sum
            return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
        if (!in.read(head, 8))
            return false;
    }
}

bool chunksComplete(QIODevice& device)
{
    if (!device.seek(8))
        return false;
    Bytes in(device);
    char head[8];
    return in.read(head, 8) && chunksCompleteFrom(in, head);
}

// The data of the pixel chunks in a row, each chunk's check sum checked,
// from the data of the one whose header libpng read last.
class PixelChunks {
public:
    PixelChunks(Bytes& in, const char* header) : m_in(in)
    {
        std::memcpy(m_head, header, 8);
        begin();
    }
    // Up to `count` bytes; 0 after the last pixel chunk or at a fault.
    qint64 read(uchar* to, qint64 count)
    {
        while (m_left == 0 && !m_done)
            next();
        if (m_done)
            return 0;
        const qint64 got = m_in.readUpTo(reinterpret_cast<char*>(to), std::min<qint64>(count, m_left));
        m_crc = crc32(m_crc, to, uInt(got));
        m_left -= quint32(got);
        if (got == 0 && !m_done) {
            m_done = true; // a cut file
            m_broken = true;
        }
        return got;
    }
    // Reads the rest of the pixel chunks, checking them.
    void drain()
    {
        uchar rest[4096];
        while (read(rest, sizeof rest) > 0) {
        }
    }
    // Whether every chunk is whole, the rest of the pixels' ones included,
    // up to and with the end chunk.
    bool complete()
    {
        if (!m_done && (!m_in.skip(qint64(m_left) + 4) || !m_in.read(m_head, 8)))
            return false;
        return chunksCompleteFrom(m_in, m_head);
    }
    // A check sum failed, or the file ended inside the pixel chunks.
    bool broken() const { return m_broken; }

private:
    void begin()
    {
        const quint32 length = be32(m_head);
        if (std::memcmp(m_head + 4, "IDAT", 4) != 0 || length > 0x7FFFFFFFu) {
            m_done = true;
            return;
        }
        m_left = length;
        m_crc = crc32(0, reinterpret_cast<const Bytef*>(m_head + 4), 4);
    }
    void next()
    {
        char sum[4];
        const bool whole = m_in.read(sum, 4);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        const bool checked = whole && be32(sum) == quint32(m_crc);
#else
        const bool checked = whole;
#endif
        if (!checked || !m_in.read(m_head, 8)) {
            m_done = true;
            m_broken = true;
            return;
        }
        begin();
    }

    Bytes& m_in;
    char m_head[8];
    quint32 m_left = 0;
    uLong m_crc = 0;
    bool m_done = false;
    bool m_broken = false;
};

// The rows of the pixel chunks' zlib stream, inflated by ISA-L: zlib's
// inflater copies repeated bytes one at a time, and a 16-bit picture is
// twice the bytes of an 8-bit one. Each row stays where it was inflated,
// and so does the row before it, which the filters read.
class Rows {
public:
    Rows(PixelChunks& chunks, size_t longestRow)
        : m_chunks(chunks), m_buffer(std::max<size_t>(size_t(256) << 10, 4 * longestRow)),
          m_state(std::make_unique<inflate_state>())
    {
        isal_inflate_init(m_state.get());
        m_state->crc_flag = ISAL_DEFLATE; // the zlib header is read here; the Adler-32 is not checked
    }
    // The next `length` bytes, or nothing when the stream is broken or ends first.
    uchar* next(size_t length)
    {
        if (m_filled - m_at < length && !fill(length))
            return nullptr;
        m_last = m_at;
        m_at += length;
        return m_buffer.data() + m_last;
    }
    // The row before the one next() gave last, as long as it was the one just before.
    const uchar* previous(size_t length) const
    {
        return m_last >= m_previous && m_last - m_previous == length ? m_buffer.data() + m_previous : nullptr;
    }
    void keep() { m_previous = m_last; }

private:
    bool header()
    {
        uchar h[2];
        if (m_chunks.read(h, 1) != 1 || m_chunks.read(h + 1, 1) != 1)
            return false;
        // Deflate with a window of at most 32 KB, no preset dictionary.
        return (h[0] & 0x0F) == 8 && (h[0] >> 4) <= 7 && (h[0] << 8 | h[1]) % 31 == 0 && !(h[1] & 0x20);
    }
    bool fill(size_t length)
    {
        if (!m_started && !(m_started = header()))
            return false;
        // What the filters may still read moves to the front.
        const size_t from = std::min(m_previous, m_at);
        std::memmove(m_buffer.data(), m_buffer.data() + from, m_filled - from);
        m_filled -= from;
        m_at -= from;
        m_last -= std::min(m_last, from);
        m_previous -= from;
        while (m_filled - m_at < length) {
            if (m_state->block_state == ISAL_BLOCK_FINISH)
                return false;
            if (m_state->avail_in == 0) {
                const qint64 got = m_chunks.read(m_in.data(), qint64(m_in.size()));
                if (got == 0)
                    return false;
                m_state->next_in = m_in.data();
                m_state->avail_in = quint32(got);
            }
            m_state->next_out = m_buffer.data() + m_filled;
            m_state->avail_out = quint32(m_buffer.size() - m_filled);
            const quint32 input = m_state->avail_in;
            if (isal_inflate(m_state.get()) != ISAL_DECOMP_OK)
                return false;
            const size_t filled = m_buffer.size() - m_state->avail_out;
            if (filled == m_filled && m_state->avail_in == input && m_state->block_state != ISAL_BLOCK_FINISH)
                return false; // no way on
            m_filled = filled;
        }
        return true;
    }

    PixelChunks& m_chunks;
    std::vector<uchar> m_buffer;
    size_t m_filled = 0;
    size_t m_at = 0;
    size_t m_last = 0;
    size_t m_previous = 0;
    std::unique_ptr<inflate_state> m_state;
    bool m_started = false;
    std::vector<uchar> m_in = std::vector<uchar>(64 * 1024);
};

// Undoes a row's filter in place; `before` is the row above, null for the
// first of a pass. False for a filter PNG does not have.
bool unfilter(uchar* row, const uchar* before, size_t length, size_t pixel)
{
    const uchar filter = row[0];
    uchar* x = row + 1;
    const uchar* up = before ? before + 1 : nullptr;
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = pixel; i < length; ++i)
            x[i] = uchar(x[i] + x[i - pixel]);
        return true;
    case 2:
        if (up)
            for (size_t i = 0; i < length; ++i)
                x[i] = uchar(x[i] + up[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i) {
            const unsigned left = i >= pixel ? x[i - pixel] : 0;
            x[i] = uchar(x[i] + ((left + (up ? up[i] : 0)) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i) {
            const int a = i >= pixel ? x[i - pixel] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= pixel ? up[i - pixel] : 0;
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            x[i] = uchar(x[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        return true;
    default:
        return false;
    }
}

// The pixels libpng left: every pass's rows, the shown part of each put in
// place, as far as the shown rows of a plain picture; then the chunks to
// the end.
bool readRows(Source& source, Decoding& d)
{
    PixelChunks chunks(source.bytes, source.header);
    Rows rows(chunks, size_t(d.width) * d.pixelBytes + 1);
    const bool placed = placeRows(d, [&rows, &d](png_uint_32 r, size_t length) -> const png_byte* {
        uchar* row = rows.next(length + 1);
        const uchar* above = r == 0 || !row ? nullptr : rows.previous(length + 1);
        if (!row || (r > 0 && !above) || !unfilter(row, above, length, d.pixelBytes))
            return nullptr;
        rows.keep();
        return row + 1;
    });
    if (!placed)
        return false;
    // A whole picture's chunks are checked to the end, as libpng does.
    if (d.interlaced || png_uint_32(d.image.height()) == d.height)
        chunks.drain();
    return !chunks.broken() && chunks.complete();
}

} // namespace

bool looksLikePng(const QByteArray& start)
{
    return start.startsWith(QByteArray::fromRawData(Signature, 8));
}

QImage readPng(QIODevice& device, QSize shown)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, refuse, ignore);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct(png);
    device.seek(0);
    Source source(device);
    png_set_read_fn(png, &source, readData);
    png_set_user_limits(png, MaxPictureSide, MaxPictureSide);
    // Colour profiles and texts are not used: not even decompressed.
    static constexpr png_byte unused[] = "iCCP\0iTXt\0tEXt\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused, 4);
    // Every chunk's CRC-32 guards the compressed pixels; the zlib stream's
    // Adler-32 of the inflated ones adds a pass over all of them (a tenth of
    // a large picture's reading) for what only an encoder's own fault fails.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    Decoding d;
    d.shown = shown;
    const bool decoded = info != nullptr && decode(png, info, d);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return {};
    if (d.rowsHere)
        return readRows(source, d) ? d.image : QImage();
    if (!d.toTheEnd && !chunksComplete(device))
        return {};
    return d.image;
}

} // namespace pictra

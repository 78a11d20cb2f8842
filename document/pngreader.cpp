#include "document/pngreader.h"

#include "document/bytes.h"
#include "document/picturefile.h"
#include "editor/rasterimage.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace pictra {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";

void readData(png_structp png, png_bytep data, size_t length)
{
    if (!static_cast<Bytes*>(png_get_io_ptr(png))->read(reinterpret_cast<char*>(data), qint64(length)))
        png_error(png, "cut");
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
};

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
    d.row.assign(rowBytes, 0);
    // Adam7: every pass covers a grid of its own; together they cover every
    // pixel once. All passes are read, the shown part of each kept. A plain
    // picture is one pass, read as far as its shown rows.
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : png_uint_32(h);
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        if (rows == 0 || columns == 0)
            continue; // not stored at all
        const png_uint_32 x0 = interlaced ? PNG_PASS_START_COL(pass) : 0;
        const png_uint_32 y0 = interlaced ? PNG_PASS_START_ROW(pass) : 0;
        const png_uint_32 dx = interlaced ? 1u << PNG_PASS_COL_SHIFT(pass) : 1;
        const png_uint_32 dy = interlaced ? 1u << PNG_PASS_ROW_SHIFT(pass) : 1;
        const png_uint_32 shownColumns = x0 < png_uint_32(w) ? (png_uint_32(w) - x0 + dx - 1) / dx : 0;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, d.row.data(), nullptr);
            const png_uint_32 y = y0 + r * dy;
            if (y < png_uint_32(h) && shownColumns > 0)
                convert(d.row.data(), reinterpret_cast<quint32*>(d.image.scanLine(int(y))) + x0, shownColumns, dx);
        }
    }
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

// Whether every chunk is whole up to and with the end chunk: a cut file is
// refused even where only rows that are not shown are missing.
bool chunksComplete(QIODevice& device)
{
    if (!device.seek(8))
        return false;
    Bytes in(device);
    char head[8];
    for (;;) {
        if (!in.read(head, 8))
            return false;
        const quint32 length = be32(head);
        if (length > 0x7FFFFFFFu)
            return false;
        if (!in.skip(qint64(length) + 4)) // the data and its check sum
            return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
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
    Bytes in(device);
    png_set_read_fn(png, &in, readData);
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
    if (!decoded || (!d.toTheEnd && !chunksComplete(device)))
        return {};
    return d.image;
}

} // namespace pictra

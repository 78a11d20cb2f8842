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
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_set_expand(png); // palettes, grey under 8 bits, a transparent colour as alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png); // QImage's 32-bit pixels are B, G, R, A in memory
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // No interlace handling: libpng would widen every row of every pass to
    // the whole width and merge it, several times the work of the pixels
    // themselves. The passes' rows come as stored, and their shown pixels
    // are put in place here.
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes)
        return false;

    const int w = int(std::min<png_uint_32>(width, png_uint_32(d.shown.width())));
    const int h = int(std::min<png_uint_32>(height, png_uint_32(d.shown.height())));
    d.image = newRasterImage(QSize(w, h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (d.image.isNull())
        return false;
    d.row.assign(rowBytes, 0);
    if (interlaced) {
        // Adam7: every pass covers a grid of its own; together they cover
        // every pixel once. All passes are read, the shown part of each kept.
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
            const png_uint_32 columns = PNG_PASS_COLS(width, pass);
            if (rows == 0 || columns == 0)
                continue; // not stored at all
            const png_uint_32 x0 = PNG_PASS_START_COL(pass);
            const png_uint_32 y0 = PNG_PASS_START_ROW(pass);
            const int dx = 1 << PNG_PASS_COL_SHIFT(pass);
            const int dy = 1 << PNG_PASS_ROW_SHIFT(pass);
            const png_uint_32 shownColumns = x0 < png_uint_32(w) ? (png_uint_32(w) - x0 + dx - 1) / dx : 0;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, d.row.data(), nullptr);
                const png_uint_32 y = y0 + r * png_uint_32(dy);
                if (y >= png_uint_32(h))
                    continue;
                const auto* in = reinterpret_cast<const quint32*>(d.row.data());
                auto* out = reinterpret_cast<quint32*>(d.image.scanLine(int(y))) + x0;
                for (png_uint_32 i = 0; i < shownColumns; ++i)
                    out[size_t(i) * dx] = in[i];
            }
        }
    } else {
        for (int y = 0; y < h; ++y) {
            if (png_uint_32(w) == width) {
                png_read_row(png, d.image.scanLine(y), nullptr);
            } else {
                png_read_row(png, d.row.data(), nullptr);
                std::memcpy(d.image.scanLine(y), d.row.data(), size_t(w) * 4);
            }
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
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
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

#include "tools/transform.h"

#include "document/picturefile.h"
#include "editor/rasterimage.h"
#include "tools/rowbands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pictra {

namespace {

// A new picture of the 32-bit source's format and resolution (sides
// swapped for a quarter turn), in the raster's 2 MB pages: a picture in 4 kB
// pages costs more in page faults than the transform itself.
QImage newLike(const QImage& source, QSize size, bool turned = false)
{
    QImage image = newRasterImage(size, source.format());
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(turned ? source.dotsPerMeterY() : source.dotsPerMeterX());
    image.setDotsPerMeterY(turned ? source.dotsPerMeterX() : source.dotsPerMeterY());
    return image;
}

const QRgb* sourceRow(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

qint64 pixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

// Target row y of a row-by-row permutation: source row `from(y)`, reversed or not.
template <class From>
QImage permuteRows(const QImage& source, bool reversed, From from)
{
    QImage target = newLike(source, source.size());
    if (target.isNull())
        return target;
    const int w = source.width();
    // Rows are written through raw pointers from several threads: detach first.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    forRowBands(source.height(), pixelsOf(source.size()), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const QRgb* in = sourceRow(source, from(y));
            auto* out = reinterpret_cast<QRgb*>(bits + y * stride);
            if (reversed)
                std::reverse_copy(in, in + w, out);
            else
                std::memcpy(out, in, std::size_t(w) * sizeof(QRgb));
        }
    });
    return target;
}

// A quarter turn, tile by tile so that both pictures stay in the cache
// while the columns of one become the rows of the other.
QImage quarterTurn(const QImage& source, bool clockwise)
{
    const int w = source.width();
    const int h = source.height();
    QImage target = newLike(source, QSize(h, w), true);
    if (target.isNull())
        return target;
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const uchar* const in = source.constBits();
    const qsizetype inStride = source.bytesPerLine();
    constexpr int Tile = 64;
    // Target rows are source columns: bands of target rows split the work.
    forRowBands(w, pixelsOf(source.size()), [&](int first, int end) {
        for (int x0 = first; x0 < end; x0 += Tile) {
            const int x1 = std::min(x0 + Tile, end);
            for (int y0 = 0; y0 < h; y0 += Tile) {
                const int y1 = std::min(y0 + Tile, h);
                for (int x = x0; x < x1; ++x) {
                    // Clockwise, source column x is target row x read bottom up;
                    // anticlockwise, it is target row w - 1 - x read top down.
                    auto* out = reinterpret_cast<QRgb*>(bits + (clockwise ? x : w - 1 - x) * stride);
                    for (int y = y0; y < y1; ++y)
                        out[clockwise ? h - 1 - y : y] = reinterpret_cast<const QRgb*>(in + y * inStride)[x];
                }
            }
        }
    });
    return target;
}

// Runs a transform of 32-bit pixels on a picture of any format: other
// formats go through 32 bits and back, where Qt's conversions keep the
// colours (an indexed picture keeps its table).
template <class Transform>
QImage through32Bits(const QImage& source, Transform transform, bool premultiplied)
{
    if (source.isNull())
        return {};
    const QImage::Format format = source.format();
    const bool direct = premultiplied
                            ? format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                            : source.depth() == 32;
    if (direct)
        return transform(source);
    const QImage::Format wide = !source.hasAlphaChannel() ? QImage::Format_RGB32
                                : premultiplied            ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_ARGB32;
    const QImage result = transform(source.convertToFormat(wide));
    if (result.isNull())
        return result;
    return source.colorCount() > 0 ? result.convertToFormat(format, source.colorTable())
                                   : result.convertToFormat(format);
}

bool validTarget(const QImage& source, QSize size)
{
    return !source.isNull() && size.width() >= 1 && size.height() >= 1 && size.width() <= MaxPictureSide
           && size.height() <= MaxPictureSide;
}

// For each target pixel along one side, the source pixels it takes and
// their integer weights; every target pixel's weights add up to `total`.
struct Taps {
    struct Tap {
        int source;
        std::uint32_t weight;
    };
    std::vector<int> begin; // target i takes taps[begin[i]] .. taps[begin[i + 1]] - 1
    std::vector<Tap> taps;
    std::uint64_t total = 1;
};

Taps tapsFor(int from, int to)
{
    Taps t;
    t.begin.reserve(std::size_t(to) + 1);
    const std::int64_t s = from;
    const std::int64_t n = to;
    if (to <= from) {
        // Along the side, source pixel i covers [i * n, (i + 1) * n) and
        // target pixel x covers [x * s, (x + 1) * s): the weights are the
        // overlaps, exact integers adding up to s.
        t.total = std::uint64_t(s);
        for (std::int64_t x = 0; x < n; ++x) {
            t.begin.push_back(int(t.taps.size()));
            const std::int64_t lo = x * s, hi = lo + s;
            for (std::int64_t i = lo / n; i * n < hi; ++i) {
                const std::int64_t overlap = std::min((i + 1) * n, hi) - std::max(i * n, lo);
                t.taps.push_back({int(i), std::uint32_t(overlap)});
            }
        }
    } else {
        // Target pixel x's centre lies at source position
        // (x + 0.5) * s / n - 0.5 = ((2x + 1) * s - n) / 2n; beyond the first
        // and last source centres the edge pixel holds.
        const std::int64_t d = 2 * n;
        t.total = std::uint64_t(d);
        for (std::int64_t x = 0; x < n; ++x) {
            t.begin.push_back(int(t.taps.size()));
            const std::int64_t p = (2 * x + 1) * s - n;
            if (p <= 0) {
                t.taps.push_back({0, std::uint32_t(d)});
                continue;
            }
            const std::int64_t i = p / d, f = p % d;
            if (i >= s - 1) {
                t.taps.push_back({int(s - 1), std::uint32_t(d)});
                continue;
            }
            t.taps.push_back({int(i), std::uint32_t(d - f)});
            if (f > 0)
                t.taps.push_back({int(i + 1), std::uint32_t(f)});
        }
    }
    t.begin.push_back(int(t.taps.size()));
    return t;
}

// round(n / d), halves up, without a 64-bit division per channel.
struct RoundedDivision {
    std::uint64_t d;
    double inverse;
    explicit RoundedDivision(std::uint64_t divisor) : d(divisor), inverse(1.0 / double(divisor)) {}
    std::uint32_t operator()(std::uint64_t n) const
    {
        n += d / 2;
        auto q = std::uint64_t(double(n) * inverse); // off by at most one
        if (q * d > n)
            --q;
        else if ((q + 1) * d <= n)
            ++q;
        return std::uint32_t(q);
    }
};

QImage smooth32(const QImage& source, QSize size)
{
    const int sw = source.width();
    const int tw = size.width();
    const int th = size.height();
    // A column's sums hold 8 bits times the vertical total.
    if (sw > (1 << 23) || source.height() > (1 << 23))
        return {};
    QImage target = newLike(source, size);
    if (target.isNull())
        return target;
    const Taps across = tapsFor(sw, tw);
    const Taps down = tapsFor(source.height(), th);
    const RoundedDivision divide(across.total * down.total);
    const bool opaque = source.format() == QImage::Format_RGB32;
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();

    // Each target row: the weighted sum of its source rows, per byte (a
    // loop the compiler vectorises), then of the columns each pixel takes.
    forRowBands(th, pixelsOf(source.size()) * th / std::max(1, source.height()) + pixelsOf(size),
                [&](int first, int end) {
                    const std::size_t bytes = std::size_t(sw) * 4;
                    std::vector<std::uint32_t> column(bytes);
                    for (int y = first; y < end; ++y) {
                        for (int k = down.begin[y]; k < down.begin[y + 1]; ++k) {
                            const auto [row, weight] = down.taps[std::size_t(k)];
                            const uchar* in = source.constScanLine(row);
                            std::uint32_t* sum = column.data();
                            if (k == down.begin[y])
                                for (std::size_t b = 0; b < bytes; ++b)
                                    sum[b] = weight * in[b];
                            else
                                for (std::size_t b = 0; b < bytes; ++b)
                                    sum[b] += weight * in[b];
                        }
                        uchar* out = bits + y * stride;
                        for (int x = 0; x < tw; ++x) {
                            std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
                            for (int k = across.begin[x]; k < across.begin[x + 1]; ++k) {
                                const auto [col, weight] = across.taps[std::size_t(k)];
                                const std::uint32_t* c = column.data() + std::size_t(col) * 4;
                                c0 += std::uint64_t(weight) * c[0];
                                c1 += std::uint64_t(weight) * c[1];
                                c2 += std::uint64_t(weight) * c[2];
                                c3 += std::uint64_t(weight) * c[3];
                            }
                            out[0] = uchar(divide(c0));
                            out[1] = uchar(divide(c1));
                            out[2] = uchar(divide(c2));
                            out[3] = uchar(divide(c3));
                            out += 4;
                        }
                        if (opaque) {
                            // Qt's opaque pixels carry 0xFF in the unused byte.
                            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
                            for (int x = 0; x < tw; ++x)
                                row[x] |= 0xFF000000;
                        }
                    }
                });
    return target;
}

QImage nearest32(const QImage& source, QSize size)
{
    QImage target = newLike(source, size);
    if (target.isNull())
        return target;
    const int tw = size.width();
    const int th = size.height();
    const auto pick = [](std::int64_t i, std::int64_t from, std::int64_t to) { return int((2 * i + 1) * from / (2 * to)); };
    std::vector<int> columns(std::size_t(tw), 0);
    for (int x = 0; x < tw; ++x)
        columns[std::size_t(x)] = pick(x, source.width(), tw);
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    forRowBands(th, pixelsOf(size), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto* out = reinterpret_cast<QRgb*>(bits + y * stride);
            const int from = pick(y, source.height(), th);
            if (y > first && pick(y - 1, source.height(), th) == from) {
                std::memcpy(out, bits + (y - 1) * stride, std::size_t(tw) * sizeof(QRgb));
                continue;
            }
            const QRgb* in = sourceRow(source, from);
            for (int x = 0; x < tw; ++x)
                out[x] = in[columns[std::size_t(x)]];
        }
    });
    return target;
}

} // namespace

QImage flipHorizontal(const QImage& source)
{
    return through32Bits(source, [](const QImage& s) { return permuteRows(s, true, [](int y) { return y; }); }, false);
}

QImage flipVertical(const QImage& source)
{
    return through32Bits(
        source,
        [](const QImage& s) { return permuteRows(s, false, [h = s.height()](int y) { return h - 1 - y; }); }, false);
}

QImage rotate180(const QImage& source)
{
    return through32Bits(
        source, [](const QImage& s) { return permuteRows(s, true, [h = s.height()](int y) { return h - 1 - y; }); },
        false);
}

QImage rotateRight(const QImage& source)
{
    return through32Bits(source, [](const QImage& s) { return quarterTurn(s, true); }, false);
}

QImage rotateLeft(const QImage& source)
{
    return through32Bits(source, [](const QImage& s) { return quarterTurn(s, false); }, false);
}

QImage scaleNearest(const QImage& source, QSize size)
{
    if (!validTarget(source, size))
        return {};
    return through32Bits(source, [size](const QImage& s) { return nearest32(s, size); }, false);
}

QImage scaleSmooth(const QImage& source, QSize size)
{
    if (!validTarget(source, size))
        return {};
    return through32Bits(source, [size](const QImage& s) { return smooth32(s, size); }, true);
}

} // namespace pictra

#include "tools/fill.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace pictra {

namespace {

int toleranceSteps(double percent)
{
    if (!(percent > 0)) // NaN too
        return 0;
    if (percent >= 100)
        return 255;
    return qRound(percent * 255 / 100);
}

bool fillable(const QImage& raster)
{
    switch (raster.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

struct Exact {
    QRgb colour;
    bool operator()(QRgb p) const { return ((p ^ colour) & 0x00FFFFFF) == 0; }
};

struct Near {
    int red, green, blue, steps;
    // One unsigned compare a channel: |c - ref| <= steps.
    bool operator()(QRgb p) const
    {
        const auto span = unsigned(2 * steps);
        return unsigned(qRed(p) - red + steps) <= span && unsigned(qGreen(p) - green + steps) <= span
               && unsigned(qBlue(p) - blue + steps) <= span;
    }
};

// The bounding rectangle of the pixels written so far.
class Changed {
public:
    void add(int x1, int x2, int y)
    {
        m_left = std::min(m_left, x1);
        m_right = std::max(m_right, x2);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }
    QRect rect() const { return m_left > m_right ? QRect() : QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom)); }

private:
    int m_left = INT_MAX, m_right = INT_MIN, m_top = INT_MAX, m_bottom = INT_MIN;
};

// Writes `colour` over row[a..b] and notes the pixels that differed.
void paintRun(QRgb* row, int a, int b, int y, QRgb colour, Changed& changed)
{
    int first = a;
    while (first <= b && row[first] == colour)
        ++first;
    if (first > b)
        return;
    int last = b;
    while (row[last] == colour)
        --last;
    changed.add(first, last, y);
    std::fill(row + first, row + last + 1, colour);
}

// When the fill colour does not match, a written pixel stops matching: the
// raster itself tells which pixels are done.
struct RasterMarks {
    bool seen(int, int) const { return false; }
    void mark(int, int, int) {}
};

// When it does match, a bit a pixel does: 3 MB for 24 megapixels, where a
// byte a pixel would cost more in page faults than the whole fill.
class BitMarks {
public:
    explicit BitMarks(QSize size)
        : m_words(std::size_t(size.width() + 63) / 64), m_bits(m_words * std::size_t(size.height()))
    {
    }
    bool seen(int x, int y) const { return (m_bits[std::size_t(y) * m_words + std::size_t(x) / 64] >> (x % 64)) & 1; }
    void mark(int y, int a, int b)
    {
        std::uint64_t* row = m_bits.data() + std::size_t(y) * m_words;
        const int wa = a / 64, wb = b / 64;
        const std::uint64_t from = ~std::uint64_t(0) << (a % 64);
        const std::uint64_t to = ~std::uint64_t(0) >> (63 - b % 64);
        if (wa == wb) {
            row[wa] |= from & to;
            return;
        }
        row[wa] |= from;
        std::fill(row + wa + 1, row + wb, ~std::uint64_t(0));
        row[wb] |= to;
    }

private:
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

// Row y is to be scanned over [x1, x2], next to pixels filled in row y - dy.
struct Span {
    int x1, x2, y, dy;
};

// A scan-line fill with an explicit stack of spans: each run found is
// written whole, the rows above and below are queued as spans, and only the
// parts of a run that reach past the span it came from are looked at again
// in the row it came from.
template <class Match, class Marks>
QRect spanFill(QImage& raster, QPoint seed, QRgb colour, const Match& match, Marks& marks)
{
    const int w = raster.width();
    const int h = raster.height();
    uchar* const bits = raster.bits();
    const qsizetype stride = raster.bytesPerLine();
    Changed changed;

    std::vector<Span> stack;
    stack.reserve(std::size_t(h) * 2 + 64);
    const auto push = [&](int x1, int x2, int y, int dy) {
        if (y >= 0 && y < h)
            stack.push_back({x1, x2, y, dy});
    };
    push(seed.x(), seed.x(), seed.y(), 1);
    push(seed.x(), seed.x(), seed.y() - 1, -1);
    while (!stack.empty()) {
        const Span s = stack.back(); // a copy: the pushes below may move the stack
        stack.pop_back();
        auto* const row = reinterpret_cast<QRgb*>(bits + s.y * stride);
        const auto inside = [&](int x) { return match(row[x]) && !marks.seen(x, s.y); };
        const auto fillRun = [&](int a, int b) {
            marks.mark(s.y, a, b);
            paintRun(row, a, b, s.y, colour, changed);
        };

        int x1 = s.x1;
        int x = x1;
        if (inside(x)) {
            while (x > 0 && inside(x - 1))
                --x;
            if (x < x1)
                push(x, x1 - 1, s.y - s.dy, -s.dy);
        }
        while (x1 <= s.x2) {
            while (x1 < w && inside(x1))
                ++x1;
            if (x1 > x) {
                fillRun(x, x1 - 1);
                push(x, x1 - 1, s.y + s.dy, s.dy);
            }
            if (x1 - 1 > s.x2)
                push(s.x2 + 1, x1 - 1, s.y - s.dy, -s.dy);
            ++x1;
            while (x1 < s.x2 && !inside(x1))
                ++x1;
            x = x1;
        }
    }
    return changed.rect();
}

QRgb* rowOf(QImage& raster, int y)
{
    return reinterpret_cast<QRgb*>(raster.scanLine(y));
}

// Calls fill(match, opaque colour) with the cheapest matcher for the seed
// pixel's colour at the tolerance; nothing for a seed outside or a raster
// of another format.
template <class Fill>
QRect seeded(QImage& raster, QPoint seed, QRgb colour, double tolerancePercent, Fill fill)
{
    if (!fillable(raster) || !raster.rect().contains(seed))
        return {};
    const QRgb opaque = colour | 0xFF000000;
    const QRgb reference = rowOf(raster, seed.y())[seed.x()];
    const int steps = toleranceSteps(tolerancePercent);
    if (steps == 0)
        return fill(Exact{reference}, opaque);
    return fill(Near{qRed(reference), qGreen(reference), qBlue(reference), steps}, opaque);
}

} // namespace

bool withinTolerance(QRgb a, QRgb b, double tolerancePercent)
{
    const int steps = toleranceSteps(tolerancePercent);
    return Near{qRed(b), qGreen(b), qBlue(b), steps}(a);
}

QRect floodFill(QImage& raster, QPoint seed, QRgb colour, double tolerancePercent)
{
    return seeded(raster, seed, colour, tolerancePercent, [&](const auto& match, QRgb opaque) {
        if (!match(opaque)) {
            RasterMarks marks;
            return spanFill(raster, seed, opaque, match, marks);
        }
        BitMarks marks(raster.size());
        return spanFill(raster, seed, opaque, match, marks);
    });
}

QRect fillSimilar(QImage& raster, QPoint seed, QRgb colour, double tolerancePercent)
{
    return seeded(raster, seed, colour, tolerancePercent, [&](const auto& match, QRgb opaque) {
        Changed changed;
        const int w = raster.width();
        for (int y = 0; y < raster.height(); ++y) {
            QRgb* const row = rowOf(raster, y);
            int first = w, last = -1;
            for (int x = 0; x < w; ++x) {
                if (row[x] != opaque && match(row[x])) {
                    row[x] = opaque;
                    first = std::min(first, x);
                    last = x;
                }
            }
            if (last >= 0)
                changed.add(first, last, y);
        }
        return changed.rect();
    });
}

} // namespace pictra

#include "tools/fill.h"

#include <gtest/gtest.h>

#include <QImage>

#include <deque>
#include <random>
#include <string>
#include <vector>

using namespace pictra;

namespace {

using Art = std::vector<std::string>;

// One character a pixel. The greys ramp down from white: at 10 % (26 steps)
// a, b and c still match white, d no longer does; g is 15 steps from b but
// 30 from white.
struct Ink {
    char c;
    QRgb rgb;
};
const Ink Inks[] = {
    {'.', 0xFFFFFFFF}, {'#', 0xFF000000}, {'r', 0xFFFF0000}, {'F', 0xFF2040C0},
    {'a', qRgb(250, 250, 250)}, {'b', qRgb(240, 240, 240)}, {'c', qRgb(229, 255, 240)}, {'d', qRgb(255, 228, 255)},
    {'e', qRgb(200, 200, 200)}, {'f', qRgb(128, 128, 128)}, {'g', qRgb(225, 225, 225)},
};

QRgb ink(char c)
{
    for (const Ink& i : Inks)
        if (i.c == c)
            return i.rgb;
    ADD_FAILURE() << "no ink " << c;
    return 0;
}

QImage picture(const Art& art, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(int(art[0].size()), int(art.size()), format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ink(art[std::size_t(y)][std::size_t(x)]);
    return image;
}

Art drawn(const QImage& image)
{
    Art art(std::size_t(image.height()), std::string(std::size_t(image.width()), '?'));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (const Ink& i : Inks)
                if (i.rgb == reinterpret_cast<const QRgb*>(image.constScanLine(y))[x])
                    art[std::size_t(y)][std::size_t(x)] = i.c;
    return art;
}

// The bounding rectangle of the pixels that differ.
QRect difference(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

struct FillCase {
    const char* what;
    Art before;
    QPoint seed;
    double tolerance;
    char colour;
    Art after;
};

using Fill = QRect (*)(QImage&, QPoint, QRgb, double);

void check(Fill fill, const FillCase& c)
{
    SCOPED_TRACE(c.what);
    QImage image = picture(c.before);
    const QRect changed = fill(image, c.seed, ink(c.colour), c.tolerance);
    EXPECT_EQ(drawn(image), c.after);
    EXPECT_EQ(changed, difference(picture(c.before), picture(c.after)));
}

const Art Ramp = {
    "...abcdef#",
    "..abcdef#.",
    "...abcdef#",
};

const Art Frame = {
    "......",
    ".####.",
    ".#rr#.",
    ".####.",
    "......",
};

} // namespace

TEST(Fill, ToleranceComparesEachChannelAndIgnoresAlpha)
{
    const struct {
        QRgb a, b;
        double percent;
        bool match;
    } cases[] = {
        {qRgb(10, 20, 30), qRgb(10, 20, 30), 0, true},
        {qRgb(10, 20, 31), qRgb(10, 20, 30), 0, false},
        {qRgba(10, 20, 30, 0), qRgb(10, 20, 30), 0, true},
        // 10 % is 26 steps (25.5 rounded), on each channel alone.
        {qRgb(126, 100, 100), qRgb(100, 100, 100), 10, true},
        {qRgb(127, 100, 100), qRgb(100, 100, 100), 10, false},
        {qRgb(100, 74, 100), qRgb(100, 100, 100), 10, true},
        {qRgb(100, 73, 100), qRgb(100, 100, 100), 10, false},
        {qRgb(100, 100, 127), qRgb(100, 100, 100), 10, false},
        {qRgb(126, 74, 126), qRgb(100, 100, 100), 10, true},
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 100, true},
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 99.9, true}, // 254.7 steps round to 255
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 99.7, false},
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 250, true},
        {qRgb(0, 0, 1), qRgb(0, 0, 0), -5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withinTolerance(c.a, c.b, c.percent), c.match)
            << std::hex << c.a << " vs " << c.b << " at " << c.percent << " %";
}

TEST(Fill, RegionTable)
{
    const FillCase cases[] = {
        {"a diagonal gap does not leak",
         {"..#....", "..#....", "...#...", "....#..", "....#.."}, {0, 0}, 0, 'F',
         {"FF#....", "FF#....", "FFF#...", "FFFF#..", "FFFF#.."}},
        {"the other side of the same wall",
         {"..#....", "..#....", "...#...", "....#..", "....#.."}, {6, 4}, 0, 'F',
         {"..#FFFF", "..#FFFF", "...#FFF", "....#FF", "....#FF"}},
        {"blocks touching at a corner stay apart", {"..##", "..##", "##..", "##.."}, {1, 1}, 0, 'F',
         {"FF##", "FF##", "##..", "##.."}},
        {"a gap in a wall lets the fill through", {"..#..", ".....", "..#.."}, {0, 0}, 0, 'F',
         {"FF#FF", "FFFFF", "FF#FF"}},
        {"0 %: the antialiased edge stays", Ramp, {0, 0}, 0, 'F',
         {"FFFabcdef#", "FFabcdef#.", "FFFabcdef#"}},
        {"10 %: the edge pixels within tolerance are filled, none is left as a seam", Ramp, {0, 0}, 10, 'F',
         {"FFFFFFdef#", "FFFFFdef#.", "FFFFFFdef#"}},
        {"100 %: everything, the walls too", Ramp, {0, 0}, 100, 'F',
         {"FFFFFFFFFF", "FFFFFFFFFF", "FFFFFFFFFF"}},
        {"matching is against the seed's colour, not the neighbour's", {"..bggg", "..bggg"}, {0, 0}, 10, 'F',
         {"FFFggg", "FFFggg"}},
        {"a region touching every edge, seeded at a corner", Frame, {0, 0}, 0, 'F',
         {"FFFFFF", "F####F", "F#rr#F", "F####F", "FFFFFF"}},
        {"the same seeded at the opposite corner", Frame, {5, 4}, 0, 'F',
         {"FFFFFF", "F####F", "F#rr#F", "F####F", "FFFFFF"}},
        {"an enclosed region", Frame, {3, 2}, 0, 'F',
         {"......", ".####.", ".#FF#.", ".####.", "......"}},
        {"a single column", {".", ".", "#", "."}, {0, 1}, 0, 'F', {"F", "F", "#", "."}},
        {"a single row", {"..#.."}, {4, 0}, 0, 'F', {"..#FF"}},
        {"seed left of the picture", Frame, {-1, 0}, 0, 'F', Frame},
        {"seed below the picture", Frame, {0, 5}, 0, 'F', Frame},
        // A fill colour that itself matches: the pixels already written
        // must not be taken again, and the fill must end.
        {"the seed's own colour changes nothing", Frame, {0, 0}, 0, '.', Frame},
        {"a colour within the tolerance", Ramp, {0, 0}, 10, 'a',
         {"aaaaaadef#", "aaaaadef#.", "aaaaaadef#"}},
        {"the same seeded on a grey: d is within 26 of it", Ramp, {3, 0}, 10, 'a',
         {"aaaaaaaef#", "aaaaaaef#.", "aaaaaaaef#"}},
        {"100 % with a colour already there", Ramp, {9, 0}, 100, 'b',
         {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb"}},
    };
    for (const FillCase& c : cases)
        check(floodFill, c);
}

TEST(Fill, SimilarTable)
{
    const Art spots = {
        "..#..",
        "##a##",
        "b.#c.",
    };
    const FillCase cases[] = {
        {"0 %: every pixel of the colour, connected or not", spots, {0, 0}, 0, 'F', {"FF#FF", "##a##", "bF#cF"}},
        {"10 %", spots, {4, 2}, 10, 'F', {"FF#FF", "##F##", "FF#FF"}},
        {"100 %", spots, {2, 0}, 100, 'F', {"FFFFF", "FFFFF", "FFFFF"}},
        {"a colour within the tolerance", spots, {0, 0}, 10, 'a', {"aa#aa", "##a##", "aa#aa"}},
        {"the seed's own colour changes nothing", spots, {0, 0}, 0, '.', spots},
        {"seed outside", spots, {5, 0}, 0, 'F', spots},
    };
    for (const FillCase& c : cases)
        check(fillSimilar, c);
}

TEST(Fill, WritesOpaquePixelsAndComparesWithoutAlpha)
{
    const QRgb fill = 0x002040C0; // written opaque
    const QRgb clearWhite = 0x00FFFFFF, halfWhite = 0x80FFFFFF;
    const struct {
        QImage::Format format;
        std::vector<QRgb> before, after;
        bool changes;
    } cases[] = {
        {QImage::Format_RGB32, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}, {0xFF2040C0, 0xFF2040C0, 0xFF000000}, true},
        {QImage::Format_ARGB32, {halfWhite, clearWhite, 0xFF000000}, {0xFF2040C0, 0xFF2040C0, 0xFF000000}, true},
        // Premultiplied, a clear pixel is clear black: it matches black.
        {QImage::Format_ARGB32_Premultiplied, {0xFF000000, 0x00000000, 0xFFFFFFFF},
         {0xFF2040C0, 0xFF2040C0, 0xFFFFFFFF}, true},
        {QImage::Format_ARGB32, {0x802040C0, 0xFF000000, 0xFF000000}, {0xFF2040C0, 0xFF000000, 0xFF000000}, true},
    };
    for (const auto& c : cases)
        for (Fill f : {floodFill, fillSimilar}) {
            QImage image(3, 1, c.format);
            std::copy(c.before.begin(), c.before.end(), reinterpret_cast<QRgb*>(image.scanLine(0)));
            const QRect changed = f(image, {0, 0}, fill, 0);
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(0));
            EXPECT_EQ(std::vector<QRgb>(row, row + 3), c.after) << "format " << c.format;
            EXPECT_EQ(changed.isEmpty(), !c.changes) << "format " << c.format;
            EXPECT_EQ(image.format(), c.format);
        }
}

TEST(Fill, LeavesOtherFormatsAlone)
{
    QImage image(4, 2, QImage::Format_RGB888);
    image.fill(Qt::white);
    const QImage before = image;
    EXPECT_TRUE(floodFill(image, {0, 0}, 0xFF000000, 0).isEmpty());
    EXPECT_TRUE(fillSimilar(image, {0, 0}, 0xFF000000, 0).isEmpty());
    EXPECT_EQ(image, before);
}

namespace {

// The plainest fill there is: pixel by pixel, breadth first.
QImage referenceFill(QImage image, QPoint seed, QRgb colour, double tolerance)
{
    const int w = image.width(), h = image.height();
    const QRgb original = image.pixel(seed);
    std::vector<bool> in(std::size_t(w) * std::size_t(h), false);
    std::deque<QPoint> queue{seed};
    in[std::size_t(seed.y()) * std::size_t(w) + std::size_t(seed.x())] = true;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        image.setPixel(p, colour | 0xFF000000);
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                continue;
            const std::size_t i = std::size_t(q.y()) * std::size_t(w) + std::size_t(q.x());
            if (!in[i] && withinTolerance(image.pixel(q), original, tolerance)) {
                in[i] = true;
                queue.push_back(q);
            }
        }
    }
    return image;
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

// Teeth one pixel wide hanging from a spine along the top: the spine's row
// queues a span for every tooth at once, thousands of them.
QImage comb()
{
    QImage image = blank(4096, 64);
    for (int y = 1; y < image.height(); ++y)
        for (int x = 1; x < image.width(); x += 2)
            image.setPixel(x, y, 0xFF000000);
    return image;
}

// A spiral corridor one pixel wide, from the top left corner to the centre:
// every turn sends the fill the other way.
QImage spiral()
{
    const int n = 121;
    QImage image(n, n, QImage::Format_RGB32);
    image.fill(0xFF000000);
    QPoint p(0, 0);
    image.setPixel(p, 0xFFFFFFFF);
    const QPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<int> lengths{n - 1, n - 1, n - 1};
    for (int l = n - 3; l > 0; l -= 2)
        lengths.insert(lengths.end(), {l, l});
    for (std::size_t k = 0; k < lengths.size(); ++k)
        for (int i = 0; i < lengths[k]; ++i) {
            p += steps[k % 4];
            image.setPixel(p, 0xFFFFFFFF);
        }
    return image;
}

// Random pixels near the percolation threshold: ragged clusters with holes
// and dead ends everywhere.
QImage noise(int w, int h, double white, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb lights[] = {0xFFFFFFFF, qRgb(240, 240, 240), qRgb(250, 245, 255)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, unit(random) < white ? lights[random() % 3] : qRgb(int(random() % 200), 0, 90));
    return image;
}

} // namespace

TEST(Fill, AgreesWithAPixelByPixelFillOnShapesThatQueueManySpans)
{
    const struct {
        const char* what;
        QImage image;
        QPoint seed;
    } shapes[] = {
        {"comb from a tooth's tip", comb(), {0, 63}},
        {"comb from the spine's far end", comb(), {4095, 0}},
        {"spiral from its outer end", spiral(), {0, 0}},
        {"spiral from its centre", spiral(), {60, 60}},
        {"noise", noise(400, 300, 0.62, 1), {200, 150}},
        {"denser noise", noise(400, 300, 0.7, 2), {0, 299}},
    };
    const struct {
        double tolerance;
        QRgb colour; // within the tolerance of white or not
    } fills[] = {{0, 0xFF2040C0}, {0, 0xFFFFFFFF}, {10, 0xFF2040C0}, {10, qRgb(245, 250, 240)}, {3, qRgb(250, 250, 250)}};
    for (const auto& s : shapes)
        for (const auto& f : fills) {
            SCOPED_TRACE(testing::Message() << s.what << ", " << f.tolerance << " %, colour " << std::hex << f.colour);
            QImage image = s.image;
            const QImage expected = referenceFill(s.image, s.seed, f.colour, f.tolerance);
            const QRect changed = floodFill(image, s.seed, f.colour, f.tolerance);
            ASSERT_EQ(image, expected);
            EXPECT_EQ(changed, difference(s.image, expected));
        }
}

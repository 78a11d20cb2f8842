#include "tools/transform.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace pictra;

namespace {

// Every pixel differs from every other, alpha included where there is one.
QImage distinct(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8), 255 - (x * 7 + y * 13) % 128));
    return image.convertToFormat(format);
}

QImage randomPicture(QSize size, QImage::Format format, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = format == QImage::Format_ARGB32_Premultiplied ? int(random() % 256) : 255;
            row[x] = qRgba(int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a);
        }
    }
    return image.convertToFormat(format);
}

struct Permutation {
    const char* name;
    QImage (*transform)(const QImage&);
    QPoint (*to)(int x, int y, int w, int h); // where source pixel (x, y) goes
    bool turns;
    QImage (*qt)(const QImage&); // Qt's own, for which way is which
};

const Permutation Permutations[] = {
    {"flip horizontal", flipHorizontal, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }, false,
     [](const QImage& i) { return i.mirrored(true, false); }},
    {"flip vertical", flipVertical, [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }, false,
     [](const QImage& i) { return i.mirrored(false, true); }},
    {"rotate right", rotateRight, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }, true,
     [](const QImage& i) { return i.transformed(QTransform().rotate(90)); }},
    {"rotate left", rotateLeft, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }, true,
     [](const QImage& i) { return i.transformed(QTransform().rotate(-90)); }},
    {"rotate 180", rotate180, [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }, false,
     [](const QImage& i) { return i.transformed(QTransform().rotate(180)); }},
};

} // namespace

TEST(Transform, FlipsAndRotationsMovePixelsAsDefined)
{
    const struct {
        QSize size;
        std::vector<QImage::Format> formats;
    } cases[] = {
        {{5, 3},
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
          QImage::Format_Indexed8}},
        {{3, 5}, {QImage::Format_RGB32, QImage::Format_ARGB32}},
        {{1, 4}, {QImage::Format_RGB32}},
        {{4, 1}, {QImage::Format_RGB32}},
        {{1, 1}, {QImage::Format_RGB32}},
        {{1500, 1400}, {QImage::Format_RGB32}}, // split over threads
    };
    for (const auto& c : cases)
        for (QImage::Format format : c.formats) {
            const QImage source = distinct(c.size, format);
            const int w = source.width(), h = source.height();
            for (const Permutation& p : Permutations) {
                SCOPED_TRACE(testing::Message() << p.name << ", " << w << " x " << h << ", format " << format);
                const QImage target = p.transform(source);
                ASSERT_EQ(target.size(), p.turns ? c.size.transposed() : c.size);
                EXPECT_EQ(target.format(), format);
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (target.pixel(p.to(x, y, w, h)) != source.pixel(x, y) && ++wrong < 4)
                            ADD_FAILURE() << "pixel " << x << ", " << y;
                EXPECT_EQ(wrong, 0);
                if (c.size == QSize(5, 3) && format == QImage::Format_RGB32) {
                    EXPECT_EQ(target, p.qt(source));
                }
            }
        }
}

TEST(Transform, NullSourceGivesNull)
{
    for (const Permutation& p : Permutations)
        EXPECT_TRUE(p.transform(QImage()).isNull()) << p.name;
    EXPECT_TRUE(scaleNearest(QImage(), {4, 4}).isNull());
    EXPECT_TRUE(scaleSmooth(QImage(), {4, 4}).isNull());
}

TEST(Transform, ScaleSizesOutOfRangeGiveNull)
{
    const QImage source = distinct({6, 4}, QImage::Format_RGB32);
    for (QSize size : {QSize(0, 5), QSize(5, 0), QSize(-1, 3), QSize(16385, 2), QSize(2, 16385)}) {
        EXPECT_TRUE(scaleNearest(source, size).isNull()) << size.width() << " x " << size.height();
        EXPECT_TRUE(scaleSmooth(source, size).isNull()) << size.width() << " x " << size.height();
    }
    EXPECT_EQ(scaleNearest(source, {16384, 1}).size(), QSize(16384, 1));
    EXPECT_EQ(scaleSmooth(source, {1, 16384}).size(), QSize(1, 16384));
}

TEST(Transform, NearestScaleTakesTheSourcePixelUnderEachCentre)
{
    const struct {
        QSize from, to;
        QImage::Format format;
    } cases[] = {
        {{5, 3}, {2, 2}, QImage::Format_RGB32},       {{5, 3}, {11, 7}, QImage::Format_RGB32},
        {{7, 5}, {3, 9}, QImage::Format_ARGB32},      {{1, 1}, {4, 3}, QImage::Format_RGB32},
        {{6, 4}, {6, 4}, QImage::Format_RGB32},       {{9, 4}, {4, 9}, QImage::Format_RGB888},
        {{1600, 1300}, {1700, 1250}, QImage::Format_RGB32}, // split over threads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << " x " << c.from.height() << " to " << c.to.width()
                                        << " x " << c.to.height());
        const QImage source = distinct(c.from, c.format);
        const QImage target = scaleNearest(source, c.to);
        ASSERT_EQ(target.size(), c.to);
        EXPECT_EQ(target.format(), c.format);
        int wrong = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x) {
                const int sx = int(std::floor((x + 0.5) * c.from.width() / c.to.width()));
                const int sy = int(std::floor((y + 0.5) * c.from.height() / c.to.height()));
                if (target.pixel(x, y) != source.pixel(sx, sy) && ++wrong < 4)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

// The share of source pixels along one side that target pixel i takes: the
// part of each it covers when the side shrinks, the two nearest pixel
// centres linearly when it grows.
std::vector<std::pair<int, double>> shares(int i, int from, int to)
{
    std::vector<std::pair<int, double>> s;
    if (to <= from) {
        const double lo = double(i) * from / to, hi = double(i + 1) * from / to;
        for (int k = int(std::floor(lo)); k < hi; ++k) {
            const double part = std::min(k + 1.0, hi) - std::max(double(k), lo);
            if (part > 0)
                s.push_back({k, part / (hi - lo)});
        }
    } else {
        const double u = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int k = int(std::floor(u));
        s.push_back({k, 1 - (u - k)});
        if (u > k)
            s.push_back({k + 1, u - k});
    }
    return s;
}

// The smooth scale in doubles, pixel by pixel, on premultiplied channels.
std::vector<double> referenceSmooth(const QImage& premultiplied, QSize to)
{
    std::vector<double> out;
    out.reserve(std::size_t(to.width()) * std::size_t(to.height()) * 4);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (const auto& [sy, wy] : shares(y, premultiplied.height(), to.height()))
                for (const auto& [sx, wx] : shares(x, premultiplied.width(), to.width())) {
                    const QRgb p = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(sy))[sx];
                    const int channels[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
                    for (int c = 0; c < 4; ++c)
                        sum[c] += wx * wy * channels[c];
                }
            out.insert(out.end(), sum, sum + 4);
        }
    return out;
}

} // namespace

TEST(Transform, SmoothScaleAgreesWithTheAreaAverageWithinOne)
{
    const struct {
        QSize from, to;
    } sizes[] = {
        {{8, 6}, {4, 3}},     // 1/2
        {{9, 6}, {3, 2}},     // 1/3
        {{14, 7}, {4, 2}},    // 2/7
        {{7, 14}, {2, 4}},    // 2/7 the other way
        {{10, 9}, {3, 9}},    // one side kept
        {{50, 40}, {1, 1}},   // everything into one pixel
        {{3, 2}, {7, 5}},     // growing
        {{9, 2}, {4, 5}},     // one side shrinks, the other grows
        {{1, 1}, {3, 2}},     // from a single pixel
        {{5, 5}, {5, 5}},     // the same size
        {{2000, 1500}, {1000, 750}}, // split over threads
    };
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888};
    unsigned seed = 0;
    for (const auto& s : sizes)
        for (QImage::Format format : formats) {
            if (s.from.width() > 100 && format != QImage::Format_RGB32)
                continue;
            SCOPED_TRACE(testing::Message() << s.from.width() << " x " << s.from.height() << " to " << s.to.width()
                                            << " x " << s.to.height() << ", format " << format);
            const QImage source = randomPicture(s.from, format, ++seed);
            const QImage target = scaleSmooth(source, s.to);
            ASSERT_EQ(target.size(), s.to);
            EXPECT_EQ(target.format(), format);
            const QImage got = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const std::vector<double> expected =
                referenceSmooth(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), s.to);
            int wrong = 0;
            for (int y = 0; y < s.to.height(); ++y)
                for (int x = 0; x < s.to.width(); ++x) {
                    const QRgb p = reinterpret_cast<const QRgb*>(got.constScanLine(y))[x];
                    const int channels[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
                    for (int c = 0; c < 4; ++c) {
                        const double e = expected[(std::size_t(y) * std::size_t(s.to.width()) + std::size_t(x)) * 4
                                                  + std::size_t(c)];
                        if (std::abs(channels[c] - e) > 1 + 1e-9 && ++wrong < 4)
                            ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << channels[c]
                                          << " instead of " << e;
                    }
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(Transform, SmoothScaleAveragesColoursByTheirAlpha)
{
    // A clear red beside an opaque blue: the red has no weight.
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(255, 0, 0, 0));
    source.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const QImage target = scaleSmooth(source, {1, 1});
    ASSERT_EQ(target.format(), QImage::Format_ARGB32);
    const QRgb p = target.pixel(0, 0);
    EXPECT_EQ(qRed(p), 0);
    EXPECT_NEAR(qBlue(p), 255, 1);
    EXPECT_NEAR(qAlpha(p), 128, 1);
}

TEST(Transform, SmoothReductionOfFineStripesIsFlatGrey)
{
    const struct {
        const char* what;
        bool (*black)(int x, int y);
    } patterns[] = {
        {"columns", [](int x, int) { return x % 2 == 0; }},
        {"rows", [](int, int y) { return y % 2 == 1; }},
        {"checks", [](int x, int y) { return (x + y) % 2 == 0; }},
        {"two-pixel columns", [](int x, int) { return x % 4 < 2; }},
    };
    for (const auto& p : patterns) {
        QImage source(256, 192, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, p.black(x, y) ? 0xFF000000 : 0xFFFFFFFF);
        const QImage target = scaleSmooth(source, source.size() / 8);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb c = target.pixel(x, y);
                for (int v : {qRed(c), qGreen(c), qBlue(c)})
                    ASSERT_NEAR(v, 127.5, 1) << p.what << " at " << x << ", " << y;
            }
    }
}

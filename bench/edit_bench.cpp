// Fill, flips, rotations and scaling on a 24-megapixel picture (6000 x 4000)
// held as the drawing's raster is, beside Qt's own routines for the same.
#include "bench/photo.h"
#include "editor/rasterimage.h"
#include "tools/fill.h"
#include "tools/transform.h"

#include <benchmark/benchmark.h>

#include <QTransform>

#include <cstring>

using namespace pictra;

namespace {

const QSize Size(6000, 4000);

QImage asRaster(const QImage& image)
{
    QImage raster = newRasterImage(image.size());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(raster.scanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return raster;
}

// Light grey with up to 15 steps of noise on each channel: one region at 10 %.
QImage noisy()
{
    QImage image(Size, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            line[x] = qRgb(200 + int(noise >> 28), 200 + int((noise >> 24) & 15), 200 + int((noise >> 20) & 15));
        }
    }
    return asRaster(image);
}

const QImage& photo()
{
    static const QImage picture = asRaster(bench::photo(Size));
    return picture;
}

// A plain white picture filled again and again, each time in the other colour.
void BM_FloodFillWhole(benchmark::State& st)
{
    QImage raster = newRasterImage(Size);
    raster.fill(0xFFFFFFFF);
    QRgb colours[] = {0xFF2040C0, 0xFFC04020};
    int i = 0;
    for (auto _ : st) {
        const QRect changed = floodFill(raster, {3000, 2000}, colours[i ^= 1], 0);
        if (changed.size() != Size)
            st.SkipWithError("not the whole picture");
    }
}
BENCHMARK(BM_FloodFillWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The noisy picture at 10 %, which it matches everywhere. The colour is far
// from the grey, or within the tolerance (then the fill keeps a mark for
// each pixel done).
template <class Fill>
void noisyFill(benchmark::State& st, Fill fill, QRgb colour)
{
    const QImage original = noisy();
    QImage raster = newRasterImage(Size);
    for (auto _ : st) {
        st.PauseTiming();
        std::memcpy(raster.bits(), original.constBits(), std::size_t(original.sizeInBytes()));
        st.ResumeTiming();
        const QRect changed = fill(raster, {3000, 2000}, colour, 10);
        if (changed.size() != Size)
            st.SkipWithError("not the whole picture");
    }
}
void BM_FloodFillNoisy(benchmark::State& st)
{
    noisyFill(st, floodFill, 0xFF000000);
}
BENCHMARK(BM_FloodFillNoisy)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FloodFillNoisyColourWithinTolerance(benchmark::State& st)
{
    noisyFill(st, floodFill, qRgb(205, 205, 205));
}
BENCHMARK(BM_FloodFillNoisyColourWithinTolerance)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FillSimilarNoisy(benchmark::State& st)
{
    noisyFill(st, fillSimilar, 0xFF000000);
}
BENCHMARK(BM_FillSimilarNoisy)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class Transform>
void transform(benchmark::State& st, Transform t)
{
    const QImage& source = photo();
    for (auto _ : st) {
        const QImage result = t(source);
        if (result.isNull())
            st.SkipWithError("no picture");
        benchmark::DoNotOptimize(result.constBits());
    }
}
BENCHMARK_CAPTURE(transform, flipHorizontal, flipHorizontal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(transform, flipVertical, flipVertical)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(transform, rotateRight, rotateRight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(transform, rotateLeft, rotateLeft)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(transform, rotate180, rotate180)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(transform, scaleSmoothHalf, [](const QImage& s) { return scaleSmooth(s, s.size() / 2); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(transform, scaleSmoothEighth, [](const QImage& s) { return scaleSmooth(s, s.size() / 8); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(transform, scaleNearestHalf, [](const QImage& s) { return scaleNearest(s, s.size() / 2); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Qt's routines, exact too, but into memory of 4 kB pages.
BENCHMARK_CAPTURE(transform, qtMirrored, [](const QImage& s) { return s.mirrored(true, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(transform, qtRotate90, [](const QImage& s) { return s.transformed(QTransform().rotate(90)); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(transform, qtSmoothHalf,
                  [](const QImage& s) { return s.scaled(s.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

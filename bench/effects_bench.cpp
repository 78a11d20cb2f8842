// The background effects at 1920 x 1080 and 3840 x 2160 against one plain
// pass over the raster, and the line-by-line definition they replace.
#include "editor/surface.h"
#include "tools/effects.h"
#include "../tests/effects_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace pictra;

namespace {
void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

struct Pixels {
    Surface surface;
    explicit Pixels(const benchmark::State& st) : surface(double(st.range(0)) * 15, double(st.range(1)) * 15) {}
};

const effects::Channels White{255, 255, 255};
const effects::Channels Red{255, 0, 0};

// The yardstick: std::fill over every pixel of the raster.
void BM_FillPass(benchmark::State& st)
{
    Pixels p(st);
    QRgb colour = 0xFF000000;
    for (auto _ : st) {
        colour ^= 0x00FFFFFF;
        const int h = p.surface.pixelSize().height();
        QRgb* first = p.surface.scanLine(0);
        std::fill(first, first + std::size_t(p.surface.pixelSize().width()) * std::size_t(h), colour);
        benchmark::DoNotOptimize(first);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillPass)->Apply(sizes);

// One effect, painted again and again over the whole surface.
template <class Paint>
void BM_Paint(benchmark::State& st, Paint paint)
{
    Pixels p(st);
    for (auto _ : st) {
        paint(p.surface);
        p.surface.flush();
    }
}

const auto gradient = [](Surface& s) { effects::verticalGradient(s, White, Red); };
const auto stripes = [](Surface& s) { effects::stripes(s, White, Red); };
const auto oilPaper = [](Surface& s) { effects::oilPaper(s); };
const auto gradientByLines = [](Surface& s) { reference::referenceGradient(s, White, Red); };
const auto stripesByLines = [](Surface& s) { reference::referenceStripes(s, White, Red); };
const auto oilPaperByLines = [](Surface& s) { reference::referenceOilPaper(s); };

BENCHMARK_CAPTURE(BM_Paint, Gradient, gradient)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Paint, Stripes, stripes)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Paint, OilPaper, oilPaper)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Paint, GradientByLines, gradientByLines)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Paint, StripesByLines, stripesByLines)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Paint, OilPaperByLines, oilPaperByLines)->Apply(sizes);
} // namespace

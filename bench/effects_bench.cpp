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

void BM_Gradient(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st)
        effects::verticalGradient(p.surface, White, Red);
}
BENCHMARK(BM_Gradient)->Apply(sizes);

void BM_Stripes(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st)
        effects::stripes(p.surface, White, Red);
}
BENCHMARK(BM_Stripes)->Apply(sizes);

void BM_OilPaper(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st)
        effects::oilPaper(p.surface);
}
BENCHMARK(BM_OilPaper)->Apply(sizes);

void BM_GradientByLines(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st) {
        reference::referenceGradient(p.surface, White, Red);
        p.surface.flush();
    }
}
BENCHMARK(BM_GradientByLines)->Apply(sizes);

void BM_StripesByLines(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st) {
        reference::referenceStripes(p.surface, White, Red);
        p.surface.flush();
    }
}
BENCHMARK(BM_StripesByLines)->Apply(sizes);

void BM_OilPaperByLines(benchmark::State& st)
{
    Pixels p(st);
    for (auto _ : st) {
        reference::referenceOilPaper(p.surface);
        p.surface.flush();
    }
}
BENCHMARK(BM_OilPaperByLines)->Apply(sizes);
} // namespace

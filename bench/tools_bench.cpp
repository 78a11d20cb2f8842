// Press and move of every tool, a whole stroke, and undo, on a 1920 x 1080
// surface at the design brush settings.
#include "editor/editor.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/pointer.h"
#include "tools/tool.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pictra;

namespace {
constexpr float Tw = 15.f;

struct Bench {
    Surface surface{1920 * 15.0, 1080 * 15.0};
    UndoRing ring;
    Editor editor{surface, ring};
    PointerInput input{editor};

    explicit Bench(int tool) { editor.state.tool = tool; }
};

const int Tools[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};

void toolArgs(benchmark::internal::Benchmark* b)
{
    for (int t : Tools)
        b->Arg(t);
}

// Moves with the left button held, across the surface and back; with flush,
// each one flushed as the surface widget flushes after every event.
void moveAcross(benchmark::State& st, Bench& b, bool flush)
{
    b.input.picDraw_MouseDown(1, 0, 100 * Tw, 500 * Tw);
    b.surface.flush();
    float x = 100;
    float dx = 3;
    for (auto _ : st) {
        x += dx;
        if (x > 1800 || x < 100)
            dx = -dx;
        b.input.picDraw_MouseMove(1, 0, x * Tw, (500 + (int(x) % 40)) * Tw);
        if (flush)
            b.surface.flush();
    }
}

// One move of each tool.
void BM_Move(benchmark::State& st)
{
    Bench b(int(st.range(0)));
    moveAcross(st, b, false);
}
BENCHMARK(BM_Move)->Apply(toolArgs);

// One move of the brush at size 0 (a one-pixel line), flushed: the
// side-by-side stroke benchmark's case.
void BM_ThinBrushMoveAndFlush(benchmark::State& st)
{
    Bench b(1);
    b.editor.state.sizer = QStringLiteral("0");
    moveAcross(st, b, true);
}
BENCHMARK(BM_ThinBrushMoveAndFlush);

// The first line on a new 1920 x 1080 drawing, which fills its raster.
void BM_FirstLineOnANewDrawing(benchmark::State& st)
{
    for (auto _ : st) {
        Surface s(1920 * 15.0, 1080 * 15.0);
        s.line(100 * Tw, 100 * Tw, 200 * Tw, 120 * Tw, Colour::rgb(0, 0, 0));
        s.flush();
    }
}
BENCHMARK(BM_FirstLineOnANewDrawing)->Unit(benchmark::kMillisecond);

// The first move of a stroke alone, after its press: on a new drawing (0),
// whose blank raster the press fills, and on a drawing whose every tile the
// press's undo snapshot shares (1), where the move first writes into them.
void BM_FirstMoveOfAStroke(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        auto b = std::make_unique<Bench>(1);
        b->editor.state.sizer = QStringLiteral("0");
        if (st.range(0)) {
            // Filled, so that the press's snapshot copies every tile.
            b->surface.setBackColor(Colour::rgb(255, 255, 254));
            b->surface.prepareToDraw();
        }
        b->input.picDraw_MouseDown(1, 0, 100 * Tw, 500 * Tw);
        b->surface.flush();
        st.ResumeTiming();
        b->input.picDraw_MouseMove(1, 0, 104 * Tw, 501 * Tw);
        b->surface.flush();
        st.PauseTiming();
        b.reset();
        st.ResumeTiming();
    }
}
// Each iteration makes and fills a whole drawing outside the timing: few of them.
BENCHMARK(BM_FirstMoveOfAStroke)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Press (with its snapshot) and release.
void BM_PressRelease(benchmark::State& st)
{
    Bench b(int(st.range(0)));
    float x = 100;
    for (auto _ : st) {
        x = x > 1800 ? 100 : x + 7;
        b.input.picDraw_MouseDown(1, 0, x * Tw, 400 * Tw);
        b.input.picDraw_MouseUp(1, 0, x * Tw, 400 * Tw);
        b.input.picDraw_Click();
    }
}
BENCHMARK(BM_PressRelease)->Apply(toolArgs);

// A whole stroke: press with its snapshot, 50 moves, release.
void BM_Stroke(benchmark::State& st)
{
    Bench b(int(st.range(0)));
    float y = 100;
    for (auto _ : st) {
        y = y > 1000 ? 100 : y + 9;
        b.input.picDraw_MouseDown(1, 0, 200 * Tw, y * Tw);
        for (int i = 1; i <= 50; ++i)
            b.input.picDraw_MouseMove(1, 0, (200 + 8 * i) * Tw, (y + (i % 7)) * Tw);
        b.input.picDraw_MouseUp(1, 0, 600 * Tw, y * Tw);
        b.input.picDraw_Click();
    }
}
BENCHMARK(BM_Stroke)->Apply(toolArgs)->Unit(benchmark::kMicrosecond);

void BM_Undo(benchmark::State& st)
{
    Bench b(12);
    for (int i = 0; i < 13; ++i) {
        b.input.picDraw_MouseDown(1, 0, 100 * Tw, (100 + 20 * i) * Tw);
        b.input.picDraw_MouseMove(1, 0, 900 * Tw, (100 + 20 * i) * Tw);
        b.input.picDraw_MouseUp(1, 0, 900 * Tw, (100 + 20 * i) * Tw);
    }
    for (auto _ : st)
        b.editor.undo();
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The recovery copy at 1920 x 1080 and 3840 x 2160: the whole write on its
// worker (compose the tiles, encode, write atomically), the part the user
// interface thread does (a snapshot after a stroke), and a stroke's moves
// while writes run on the worker.
#include "document/recovery.h"
#include "editor/editor.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/pointer.h"

#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <benchmark/benchmark.h>

using namespace pictra;

namespace {
constexpr float Tw = 15.f;

struct Drawing {
    Surface surface;
    UndoRing ring;
    Editor editor{surface, ring};
    PointerInput input{editor};

    explicit Drawing(QSize pixels) : surface(pixels.width() * 15.0, pixels.height() * 15.0)
    {
        editor.state.tool = 12; // the marker
        // A drawing of strokes across the picture, as a real one has.
        for (int y = 50; y < pixels.height() - 50; y += 97)
            stroke(y, pixels.width());
    }
    void stroke(int y, int width)
    {
        input.picDraw_MouseDown(1, 0, 50 * Tw, float(y) * Tw);
        for (int x = 50; x < width - 50; x += 8)
            input.picDraw_MouseMove(1, 0, float(x) * Tw, float(y + (x % 40)) * Tw);
        input.picDraw_MouseUp(1, 0, float(width - 50) * Tw, float(y) * Tw);
        input.picDraw_Click();
    }
};

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160});
}

QSize sizeOf(const benchmark::State& st)
{
    return QSize(int(st.range(0)), int(st.range(1)));
}

// What the worker does for one copy.
void BM_RecoveryWrite(benchmark::State& st)
{
    Drawing d(sizeOf(st));
    const Picture picture = d.surface.snapshot();
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.png");
    for (auto _ : st) {
        if (!Recovery::write(picture, path))
            st.SkipWithError("the write failed");
    }
    st.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_RecoveryWrite)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the user interface thread does for one copy after a stroke: the snapshot.
void BM_RecoverySnapshotAfterStroke(benchmark::State& st)
{
    Drawing d(sizeOf(st));
    d.surface.snapshot();
    int y = 60;
    for (auto _ : st) {
        st.PauseTiming();
        y = y > int(st.range(1)) - 100 ? 60 : y + 13;
        d.stroke(y, int(st.range(0)) / 3);
        st.ResumeTiming();
        benchmark::DoNotOptimize(d.surface.snapshot());
    }
}
BENCHMARK(BM_RecoverySnapshotAfterStroke)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// One move of a stroke, with (1) and without (0) copies being written all
// the while on a worker.
void BM_MoveWhileWriting(benchmark::State& st)
{
    Drawing d(QSize(3840, 2160));
    QTemporaryDir dir;
    std::atomic<bool> stop = false;
    QFuture<void> writer;
    if (st.range(0)) {
        writer = QtConcurrent::run(&Recovery::worker(), [&stop, picture = d.surface.snapshot(), path = dir.filePath("copy.png")] {
            while (!stop)
                Recovery::write(picture, path);
        });
    }
    d.input.picDraw_MouseDown(1, 0, 100 * Tw, 500 * Tw);
    float x = 100;
    float dx = 3;
    for (auto _ : st) {
        x += dx;
        if (x > 3700 || x < 100)
            dx = -dx;
        d.input.picDraw_MouseMove(1, 0, x * Tw, (500 + (int(x) % 40)) * Tw);
    }
    stop = true;
    writer.waitForFinished();
}
BENCHMARK(BM_MoveWhileWriting)->Arg(0)->Arg(1)->UseRealTime();
} // namespace

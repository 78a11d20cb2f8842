// The recovery copy at 1920 x 1080 and 3840 x 2160: the whole write of its
// picture file on its worker (compose the tiles, encode, write atomically),
// the part the user interface thread does (a snapshot after a stroke), and a
// stroke's moves while writes run on the worker. The journal: the worker's
// time for one record of a stroke that changes 1 % of a 24-megapixel
// picture, and the replay of 10,000 records at the restart.
#include "document/journal.h"
#include "document/recovery.h"
#include "editor/editor.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/pointer.h"

#include <QFile>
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
BENCHMARK(BM_RecoverySnapshotAfterStroke)->Apply(sizes)->Args({6000, 4000})->Unit(benchmark::kMicrosecond);

// Pixels no run shortens, as a photo has.
void fillWithNoise(Surface& surface)
{
    quint32 v = 1;
    for (int y = 0; y < surface.pixelSize().height(); ++y) {
        QRgb* line = surface.scanLine(y);
        for (int x = 0; x < surface.pixelSize().width(); ++x) {
            v = v * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (v >> 8);
        }
    }
    surface.wrote(QRect(QPoint(0, 0), surface.pixelSize()));
    surface.flush();
}

// What the journal's worker does for one record: compare the tiles with the
// record before's, encode the changed ones and append them. The stroke is
// 60 pixels wide and 4000 long on a 6000 x 4000 picture: it changes 1 % of
// its pixels, in two rows of tiles. Argument: 0 a drawing (white with
// strokes), 1 a photo (every changed tile goes raw).
void BM_JournalRecord(benchmark::State& st)
{
    Surface surface(6000 * 15.0, 4000 * 15.0);
    if (st.range(0))
        fillWithNoise(surface);
    QTemporaryDir dir;
    JournalWriter writer(dir.filePath("journal"));
    writer.append(surface.snapshot());
    surface.setDrawWidth(60);
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const Colour colour = ++n % 2 ? Colour::rgb(200, 0, 0) : Colour::rgb(0, 0, 200);
        surface.line(100 * 15.0, 2000 * 15.0, 4100 * 15.0, 2000 * 15.0, colour);
        surface.flush();
        const Picture picture = surface.snapshot();
        const qint64 before = writer.size();
        st.ResumeTiming();
        if (!writer.append(picture))
            st.SkipWithError("the write failed");
        st.PauseTiming();
        st.counters["record_bytes"] = double(writer.size() - before);
        // The journal starts again now and then, as after a new picture file.
        if (writer.size() > 256 * 1024 * 1024)
            writer.restart(writer.sequence());
        st.ResumeTiming();
    }
}
BENCHMARK(BM_JournalRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restart's replay of 10,000 records of short strokes (one to four tiles
// each; the journal is written anew before it outgrows the picture, so it
// never holds 10,000 records of larger ones) after a whole record of the
// drawing: reading the journal, checking and
// applying every record, and composing the picture the offer shows.
// Arguments: the picture's size.
void BM_JournalReplay(benchmark::State& st)
{
    const QSize size = sizeOf(st);
    Surface surface(size.width() * 15.0, size.height() * 15.0);
    surface.setDrawWidth(3);
    QTemporaryDir dir;
    const QString copy = dir.filePath("recovery-1-1.png");
    JournalWriter writer(Recovery::journalFor(copy));
    quint32 v = 7;
    const auto next = [&v](int range) {
        v = v * 1664525u + 1013904223u;
        return int((v >> 8) % quint32(range));
    };
    for (int i = 0; i < 10000; ++i) {
        const int x = next(size.width() - 100);
        const int y = next(size.height() - 100);
        surface.line(x * 15.0, y * 15.0, (x + next(40)) * 15.0, (y + next(40)) * 15.0,
                     Colour::rgb(next(256), next(256), next(256)));
        surface.flush();
        if (!writer.append(surface.snapshot())) {
            st.SkipWithError("the write failed");
            return;
        }
    }
    QImage restored;
    for (auto _ : st)
        restored = Recovery::read(copy);
    if (restored != surface.image())
        st.SkipWithError("the replay differs");
    st.counters["journal_MB"] = double(writer.size()) / (1024 * 1024);
}
BENCHMARK(BM_JournalReplay)->Args({1920, 1080})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();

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

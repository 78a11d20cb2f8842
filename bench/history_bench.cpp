// The gradient disc per event at the design size and at 30000, the memory
// the undo ring holds after 13 strokes that each change 1 % of a 3840 x 2160
// picture, and the first snapshot of an opened picture.
#include "editor/editor.h"
#include "editor/rasterimage.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/pointer.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <set>
#include <thread>

using namespace pictra;

namespace {
constexpr float Tw = 15.f;

// One move of the gradient disc with the left button held, on a 1920 x 1080
// surface; the argument is the size typed into the top bar.
void BM_GradientDiscMove(benchmark::State& st)
{
    Surface surface(1920 * 15.0, 1080 * 15.0);
    UndoRing ring;
    Editor editor(surface, ring);
    PointerInput input(editor);
    editor.state.tool = 5;
    editor.state.sizer = QString::number(st.range(0));
    input.picDraw_MouseDown(1, 0, 960 * Tw, 540 * Tw);
    float x = 900;
    for (auto _ : st) {
        x = x > 1000 ? 900 : x + 3;
        input.picDraw_MouseMove(1, 0, x * Tw, 540 * Tw);
        surface.flush();
    }
}
BENCHMARK(BM_GradientDiscMove)->Arg(100)->Arg(30000)->Unit(benchmark::kMillisecond);

// Bytes of distinct pixel storage the ring holds, shared tiles counted once.
double ringBytes(const UndoRing& ring)
{
    std::set<const uchar*> seen;
    double bytes = 0;
    for (int slot = 0; slot < UndoRing::Size; ++slot) {
        const Picture& p = ring.pic(slot);
        for (const QImage& t : p.tiles())
            if (seen.insert(t.constBits()).second)
                bytes += double(t.sizeInBytes());
        if (!p.beyond().isNull() && seen.insert(p.beyond().constBits()).second)
            bytes += double(p.beyond().sizeInBytes());
    }
    return bytes;
}

// 13 strokes of the marker, each filling a square of 1 % of the picture's
// area in a different place; reports the ring's memory in pictures. Argument
// 0 draws on a new (blank) drawing, 1 on an opened picture, whose first
// snapshot has no blank tiles to share.
void BM_UndoMemory13Strokes(benchmark::State& st)
{
    const QSize px(3840, 2160);
    const int side = 288; // 288 x 288 is 1 % of 3840 x 2160
    double perPicture = 0;
    for (auto _ : st) {
        Surface surface(px.width() * 15.0, px.height() * 15.0);
        if (st.range(0) == 1) {
            QImage opened(px, QImage::Format_RGB32);
            opened.fill(qRgb(250, 240, 230));
            surface.setPicture(opened);
        }
        UndoRing ring;
        Editor editor(surface, ring);
        PointerInput input(editor);
        editor.state.tool = 1;
        editor.state.sizer = QStringLiteral("0");
        for (int s = 0; s < 13; ++s) {
            const int left = 100 + (s % 6) * 600;
            const int top = 100 + (s / 6) * 600;
            input.picDraw_MouseDown(1, 0, left * Tw, top * Tw);
            for (int row = 0; row < side; row += 2) {
                input.picDraw_MouseMove(1, 0, (left + side - 1) * Tw, (top + row) * Tw);
                input.picDraw_MouseMove(1, 0, left * Tw, (top + row + 1) * Tw);
            }
            input.picDraw_MouseUp(1, 0, left * Tw, (top + side - 1) * Tw);
        }
        const double picture = double(px.width()) * px.height() * 4;
        perPicture = ringBytes(ring) / picture;
    }
    st.counters["ring_in_pictures"] = perPicture;
}
BENCHMARK(BM_UndoMemory13Strokes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first press on a picture just opened: the undo ring's snapshot needs
// a copy of every tile of it, where later ones copy only the tiles written
// since. The third argument is the pause between the picture shown and the
// press (ms), in which the copies are made aside.
void BM_FirstSnapshotOfOpenedPicture(benchmark::State& st)
{
    const QSize px(int(st.range(0)), int(st.range(1)));
    std::optional<Surface> surface;
    Picture shot;
    for (auto _ : st) {
        st.PauseTiming(); // freeing the last one is not the press's work
        shot = Picture();
        surface.reset();
        surface.emplace(px.width() * 15.0, px.height() * 15.0);
        QImage opened = newRasterImage(px);
        opened.fill(qRgb(250, 240, 230));
        surface->bringPicture(std::move(opened), px);
        surface->prepareFirstSnapshot(); // as showing it does
        std::this_thread::sleep_for(std::chrono::milliseconds(st.range(2)));
        st.ResumeTiming();
        shot = surface->snapshot();
    }
}
BENCHMARK(BM_FirstSnapshotOfOpenedPicture)
    ->Args({1920, 1080, 0})
    ->Args({6000, 4000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Paused time does not count towards the benchmark's own minimum: a few rounds.
BENCHMARK(BM_FirstSnapshotOfOpenedPicture)
    ->Args({6000, 4000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
} // namespace

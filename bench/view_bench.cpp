// The surface's view on the offscreen platform: a zoom step and a scroll
// step on a 24-megapixel picture in a 1920 x 1080 room, each with the
// repaint it causes; a thin brush's move with its repaint on a 6000 x 4000
// picture fitted to the start's room beside the same move at 100 % on the
// start's surface (1233 x 625); a quarter of that picture lifted by the
// selection tool and dragged at fit zoom; and Open of a 24-megapixel PNG and JPEG up
// to the picture in place, beside the readers' own decoding.
#include "bench/photo.h"
#include "document/picturefile.h"
#include "editor/editor.h"
#include "editor/picdraw.h"
#include "history/undoring.h"
#include "tools/pointer.h"
#include "tools/tool.h"

#include <QApplication>
#include <QImageWriter>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <optional>

using namespace pictra;

namespace {

const QImage& bigPhoto()
{
    static const QImage p = bench::photo(QSize(6000, 4000));
    return p;
}

// A shown surface with its picture, room and pointer.
struct Shown {
    PicDraw draw;
    UndoRing ring;
    Editor editor{draw.surface(), ring};
    PointerInput input{editor};
    Shown(const QImage& picture, QSize room)
    {
        draw.setPointerInput(&input);
        draw.setRoom(QRect(QPoint(0, 0), room));
        if (!picture.isNull())
            draw.surface().bringPicture(picture, room);
        draw.show();
        // Painting starts once the platform has exposed the window.
        for (int i = 0; i < 100 && !(draw.windowHandle() && draw.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!draw.windowHandle() || !draw.windowHandle()->isExposed())
            qFatal("the surface was never exposed");
        paint();
    }
    // The pending repaint, done now as the event loop would.
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    void move(QPointF at, Qt::MouseButtons held)
    {
        QMouseEvent e(QEvent::MouseMove, at, draw.mapToGlobal(at), Qt::NoButton, held, {});
        QCoreApplication::sendEvent(&draw, &e);
        paint();
    }
};

void BM_ZoomStep(benchmark::State& st)
{
    Shown s(bigPhoto(), QSize(1920, 1080));
    s.draw.view().setZoom(st.range(0) / 100.0);
    s.paint();
    bool in = true;
    for (auto _ : st) {
        const QPointF centre(960, 540);
        in ? s.draw.view().zoomIn(centre) : s.draw.view().zoomOut(centre);
        in = !in;
        s.draw.repaint();
    }
}
// From 25 %, 100 % and 200 %, a step in and back out.
BENCHMARK(BM_ZoomStep)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& st)
{
    Shown s(bigPhoto(), QSize(1920, 1080));
    s.draw.view().setZoom(st.range(0) / 100.0);
    s.paint();
    int step = 48;
    for (auto _ : st) {
        const QPoint at = s.draw.view().scroll();
        if (at.y() + step > s.draw.view().maxScroll().y() || at.y() + step < 0)
            step = -step;
        s.draw.view().setScroll(at + QPoint(0, step));
        s.draw.repaint();
    }
}
BENCHMARK(BM_ScrollStep)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A thin brush's move back and forth with its repaint: 0 on the start's
// surface at 100 %, 1 on the large picture fitted to the same room.
void BM_BrushMoveAndRepaint(benchmark::State& st)
{
    const QSize room(1233, 625);
    Shown s(st.range(0) ? bigPhoto() : QImage(), room);
    if (st.range(0))
        s.draw.view().fit();
    s.paint();
    s.editor.state.tool = 1;
    s.editor.state.sizer = QStringLiteral("0");
    const QPointF from(100, 300);
    QMouseEvent press(QEvent::MouseButtonPress, from, s.draw.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&s.draw, &press);
    double x = 100;
    double dx = 3;
    for (auto _ : st) {
        x += dx;
        if (x > 900 || x < 100)
            dx = -dx;
        s.move(QPointF(x, 300 + (int(x) % 7)), Qt::LeftButton);
    }
}
BENCHMARK(BM_BrushMoveAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A quarter of the large picture (3000 x 2000), lifted by the selection
// tool and dragged about at fit zoom: each move's handling and repaint. 0:
// moves of a few screen pixels; 1: across half the room at once.
void BM_SelectionMoveAndRepaint(benchmark::State& st)
{
    Shown s(bigPhoto(), QSize(1233, 625));
    s.draw.setSelection(&s.editor.selection);
    s.draw.view().fit();
    s.paint();
    s.editor.state.tool = SelectTool;
    s.editor.selection.mark(s.draw.surface(), QRect(1500, 1000, 3000, 2000));
    const View& v = s.draw.view();
    const QPointF from = QRectF(v.toViewport(QRect(1500, 1000, 3000, 2000))).center();
    QMouseEvent press(QEvent::MouseButtonPress, from, s.draw.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&s.draw, &press);
    s.paint();
    if (!s.editor.selection.carried())
        qFatal("the press did not lift the selection");
    const double reach = st.range(0) ? 300 : 40;
    double dx = 0;
    double step = st.range(0) ? reach : 3;
    for (auto _ : st) {
        dx += step;
        if (dx > reach || dx < -reach)
            step = -step;
        s.move(from + QPointF(dx, dx / 3), Qt::LeftButton);
    }
}
BENCHMARK(BM_SelectionMoveAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Files {
    QTemporaryDir dir;
    QString png = dir.filePath("photo.png");
    QString jpeg = dir.filePath("photo.jpg");
    Files()
    {
        QImageWriter(png, "png").write(bigPhoto());
        QImageWriter(jpeg, "jpeg").write(bigPhoto());
    }
};

const Files& files()
{
    static const Files f;
    return f;
}

// 0: the readers' decoding alone; 1: Open up to the picture in place and
// shown fitted in a 1920 x 1080 room, making and showing the surface
// included; 2: the same into a surface already shown, as the program's
// window is when it opens a file.
void open(benchmark::State& st, const QString& path)
{
    if (!st.range(0)) {
        for (auto _ : st)
            benchmark::DoNotOptimize(readPicture(path, WholePicture));
        return;
    }
    const bool shownBefore = st.range(0) == 2;
    std::optional<Shown> s;
    for (auto _ : st) {
        if (shownBefore)
            st.PauseTiming();
        s.reset();
        s.emplace(QImage(), QSize(1920, 1080));
        s->editor.roomSource = [&s] { return s->draw.view().room(); };
        s->editor.pictureBrought = [&s] { s->draw.view().showWhole(); };
        if (shownBefore)
            st.ResumeTiming();
        openPicture(s->editor, path);
        s->paint();
    }
}

void BM_OpenPng(benchmark::State& st)
{
    open(st, files().png);
}
BENCHMARK(BM_OpenPng)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OpenJpeg(benchmark::State& st)
{
    open(st, files().jpeg);
}
BENCHMARK(BM_OpenJpeg)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

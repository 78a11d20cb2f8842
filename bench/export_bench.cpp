// Export of a 24-megapixel picture (6000 x 4000) to PNG, beside Qt's PNG
// writer alone at the same zlib level into a plain file: Export adds
// writing beside the target, syncing it to disk and renaming it. A drawing
// (strokes on white) and a photograph's worth of noise; and Qt's writer at
// levels 1, 4, 6 and 9, with the bytes each writes.
#include "bench/photo.h"
#include "document/exportfile.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pictra;

namespace {

const QSize Size(6000, 4000);

QImage drawing()
{
    QImage img(Size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < 400; ++i) {
        p.setPen(QPen(QColor::fromHsv(i * 7 % 360, 200, 200), 3 + i % 40));
        p.drawLine((i * 137) % Size.width(), (i * 71) % Size.height(), (i * 311) % Size.width(),
                   (i * 173) % Size.height());
    }
    return img;
}

const QImage& picture(int kind)
{
    static const QImage pictures[] = {drawing(), bench::photo(Size)};
    return pictures[kind];
}

void BM_ExportPng(benchmark::State& st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.png");
    const ExportFormat png = exportFormatNamed(QStringLiteral("PNG"));
    for (auto _ : st)
        writeExport(picture(int(st.range(0))), path, png, {});
    st.counters["bytes"] = double(QFile(path).size());
    st.SetLabel(st.range(0) == 0 ? "drawing" : "photo");
}
BENCHMARK(BM_ExportPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QImageWriterPng(benchmark::State& st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("writer.png");
    const int level = int(st.range(1));
    for (auto _ : st) {
        QImageWriter writer(path, "png");
        writer.setQuality(pngQualityForLevel(level));
        writer.write(picture(int(st.range(0))));
    }
    st.counters["bytes"] = double(QFile(path).size());
    st.SetLabel(QStringLiteral("%1, level %2").arg(st.range(0) == 0 ? "drawing" : "photo").arg(level).toStdString());
}
BENCHMARK(BM_QImageWriterPng)
    ->ArgsProduct({{0, 1}, {1, 4, ExportPngLevel, 9}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

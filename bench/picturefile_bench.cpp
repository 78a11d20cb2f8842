// Open's reading of a 24-megapixel picture (6000 x 4000), as PNG and as the
// 24-bit bitmap Save writes, through readPicture: onto the surface a start
// shows (1233 x 625 pixels, of which only the top left part is read) and
// onto one that shows the whole picture.
#include "document/picturefile.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pictra;

namespace {

// A photograph's worth of detail: smooth gradients with a little noise, so
// the PNG compresses about as a photograph does.
QImage photo(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28); // 0..15
            line[x] = qRgb((x * 255 / size.width() + n) & 255, (y * 255 / size.height() + n) & 255,
                           ((x + y) / 40 * 7 + n) & 255);
        }
    }
    return img;
}

struct Files {
    QTemporaryDir dir;
    QString png = dir.filePath("photo.png");
    QString bmp = dir.filePath("photo.bmp");
    Files()
    {
        const QImage img = photo(QSize(6000, 4000));
        QImageWriter(png, "png").write(img);
        writeBitmap(img, bmp);
    }
};

const Files& files()
{
    static const Files f;
    return f;
}

void open(benchmark::State& st, const QString& path)
{
    const QSize shown(int(st.range(0)), int(st.range(1)));
    for (auto _ : st)
        benchmark::DoNotOptimize(readPicture(path, shown));
}

void BM_OpenPng(benchmark::State& st)
{
    open(st, files().png);
}
BENCHMARK(BM_OpenPng)->Args({1233, 625})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

void BM_OpenBitmap(benchmark::State& st)
{
    open(st, files().bmp);
}
BENCHMARK(BM_OpenBitmap)->Args({1233, 625})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

} // namespace

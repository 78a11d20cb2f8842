// Open's reading of a 24-megapixel picture (6000 x 4000), as PNG (8 and 16
// bits a channel) and as the 24-bit bitmap Save writes, through readPicture: onto the surface a start
// shows (1233 x 625 pixels, of which only the top left part is read) and
// onto one that shows the whole picture. Then files crafted to claim far
// more than they hold, each with the peak memory its reading takes.
#include "bench/photo.h"
#include "document/picturefile.h"
#include "editor/errors.h"
#include "tests/picturebuilders.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace pictra;

namespace {

struct Files {
    QTemporaryDir dir;
    QString png = dir.filePath("photo.png");
    QString bmp = dir.filePath("photo.bmp");
    QString png16 = dir.filePath("photo16.png");
    Files()
    {
        const QImage img = bench::photo(QSize(6000, 4000));
        QImageWriter(png, "png").write(img);
        writeBitmap(img, bmp);
        QImageWriter(png16, "png").write(bench::photo16(QSize(6000, 4000)));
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

// 16 bits a channel (RGB, filtered as Qt's writer filters).
void BM_OpenPng16(benchmark::State& st)
{
    open(st, files().png16);
}
BENCHMARK(BM_OpenPng16)->Args({6000, 4000})->Unit(benchmark::kMillisecond);

void BM_OpenBitmap(benchmark::State& st)
{
    open(st, files().bmp);
}
BENCHMARK(BM_OpenBitmap)->Args({1233, 625})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

} // namespace

// Files whose headers claim far more than their bytes hold (built by
// tests/picturebuilders.h): Open's time and its peak memory above what the
// process held before, against the bound of twice the file plus four bytes
// for every pixel read.
namespace crafted_files {

struct Crafted {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    Crafted()
    {
        using namespace testfiles::crafted;
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile f(path(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", name);
        };
        write("runs.bmp", endlessRuns(MaxPictureSide, 32 * 1024 * 1024)); // 64 MB of FF 07
        write("lying.ppm", lyingNetpbm('6', MaxPictureSide));
        write("lying.pgm", lyingNetpbm('5', MaxPictureSide));
        write("sparse.bmp", sparseBitmap());
        write("endonly.bmp", endOnlyRuns(MaxPictureSide));
        write("lying.tga", lyingTga(8192)); // the most Qt's reader takes
        write("lying.wbmp", lyingWbmp(MaxPictureSide));
        write("lying.xpm", lyingXpm(MaxPictureSide));
        write("interlaced16.png", greyPng16(MaxPictureSide, MaxPictureSide, true));
        write("plain16.png", greyPng16(MaxPictureSide, MaxPictureSide, false));
        write("interlaced16-4096.png", greyPng16(4096, 4096, true));
        write("plain16-4096.png", greyPng16(4096, 4096, false));
    }
};

const Crafted& crafted()
{
    static const Crafted c;
    return c;
}

qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void read(benchmark::State& st, const char* name)
{
    const QString path = crafted().path(name);
    const qint64 fileBytes = QFileInfo(path).size();
    const QSize shown(int(st.range(0)), int(st.range(1)));
    qint64 peakKb = 0;
    qint64 pixels = 0;
    // Once before: the image format plugins load with the first picture
    // Qt reads, which is no cost of this file.
    try {
        readPicture(path, QSize(1, 1));
    } catch (const AppError&) {
    }
    for (auto _ : st) {
        st.PauseTiming();
        // The peak resident size starts again from what the process holds now.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const qint64 before = statusKilobytes("VmRSS:");
        st.ResumeTiming();
        try {
            ReadProgress progress; // as Open reads, on its worker
            const QImage image = readPicture(path, shown, &progress);
            pixels = qint64(image.width()) * image.height();
        } catch (const AppError&) {
            pixels = 0; // refused
        }
        st.PauseTiming();
        peakKb = std::max(peakKb, statusKilobytes("VmHWM:") - before);
        st.ResumeTiming();
    }
    st.counters["file_MB"] = double(fileBytes) / (1 << 20);
    st.counters["peak_MB"] = double(peakKb) / 1024;
    st.counters["bound_MB"] = double(2 * fileBytes + 4 * pixels) / (1 << 20);
    st.counters["pixels_read"] = double(pixels);
}

// Whole, as Open reads.
#define CRAFTED(NAME, FILE)                                                                                            \
    void BM_Crafted_##NAME(benchmark::State& st) { read(st, FILE); }                                                   \
    BENCHMARK(BM_Crafted_##NAME)                                                                                       \
        ->Args({MaxPictureSide, MaxPictureSide})                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(3)
CRAFTED(EndlessRuns, "runs.bmp");
CRAFTED(LyingPpm, "lying.ppm");
CRAFTED(LyingPgm, "lying.pgm");
CRAFTED(LyingTga, "lying.tga");
CRAFTED(LyingWbmp, "lying.wbmp");
CRAFTED(LyingXpm, "lying.xpm");
CRAFTED(EndOnlyRuns, "endonly.bmp");
CRAFTED(Interlaced16, "interlaced16.png");
CRAFTED(Plain16, "plain16.png");
#undef CRAFTED

void BM_Crafted_Sparse(benchmark::State& st)
{
    read(st, "sparse.bmp");
}
BENCHMARK(BM_Crafted_Sparse)->Args({1233, 625})->Args({4000, 4000})->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole of a 4096 x 4096 16-bit picture, interlaced and plain: the
// interlaced one costs about what the plain one does.
void BM_Crafted_Interlaced16Whole(benchmark::State& st)
{
    read(st, "interlaced16-4096.png");
}
BENCHMARK(BM_Crafted_Interlaced16Whole)->Args({4096, 4096})->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_Crafted_Plain16Whole(benchmark::State& st)
{
    read(st, "plain16-4096.png");
}
BENCHMARK(BM_Crafted_Plain16Whole)->Args({4096, 4096})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace crafted_files

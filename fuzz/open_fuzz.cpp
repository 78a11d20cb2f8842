// libFuzzer target: bytes as a picture file, through Open's own reading and
// onto a small surface; bitmaps and PNG files read for a larger surface too.
#include "document/bmpreader.h"
#include "document/picturefile.h"
#include "document/pngreader.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"
#include "history/undoring.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and image plugins need the application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals are gone before any object
    // of this program's could be.
    static QGuiApplication* const app = std::make_unique<QGuiApplication>(*argc, *argv).release();
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pictra;
    // 64 x 48 pixels: large enough for clipping to matter, small enough to be fast.
    static Surface surface(64 * 15, 48 * 15);
    static UndoRing ring;
    static Editor editor(surface, ring);

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        // Open reads the whole picture, up to 16384 pixels a side: here only
        // what a small surface shows, so that a claim of a gigabyte in a few
        // bytes does not take the fuzzer's memory. Then put in place as Open does.
        editor.bringPicture(readPicture(buffer, QStringLiteral("fuzz"), QSize(64, 48)));
    } catch (const AppError&) {
        // Refused, as Open refuses it: the drawing stays.
    }
    // The program's own readers decode only the part a surface shows: it
    // must be the top left of what a larger surface shows. (Rows below a
    // small surface are not decoded, so only a file both read is compared.)
    if (looksLikeBitmap(bytes) || looksLikePng(bytes)) {
        QImage small;
        QImage large;
        try {
            small = readPicture(buffer, QStringLiteral("fuzz"), QSize(64, 48));
            large = readPicture(buffer, QStringLiteral("fuzz"), QSize(256, 256));
        } catch (const AppError&) {
            return 0;
        }
        if (small != large.copy(0, 0, small.width(), small.height()))
            __builtin_trap();
    }
    return 0;
}

// Writes the application icon into a hicolor icon theme folder at the usual
// sizes, from the image the program draws for its windows. Run at build time.
// Usage: pictra_icons OUTPUT_FOLDER
#include "extras/artwork.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictra_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QImage icon = pictra::applicationIconImage();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        // Nearest pixels: the icon is drawn square by square and stays sharp.
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(folder + QStringLiteral("/org.pictra.Pictra.png"), "PNG")) {
            std::fprintf(stderr, "pictra_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}

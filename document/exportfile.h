#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace pictra {

// A format Export writes: files other programs take, where Save writes a
// bitmap whatever the name.
struct ExportFormat {
    QString name;           // as the dialog's filter names it: "PNG"
    QByteArray writer;      // Qt's name for its writer
    QStringList extensions; // lower case, without the dot; the first is appended
    bool asksQuality = false;
    bool offersLossless = false;

    // "PNG (*.png)"
    QString filter() const;
    bool operator==(const ExportFormat& other) const { return name == other.name; }
};

// PNG (the default), JPEG, WebP where Qt has its writer (Debian's image
// format plugins), and BMP.
QList<ExportFormat> exportFormats();
// The format whose filter() or name is `filter`; PNG for any other.
ExportFormat exportFormatNamed(const QString& filter);

// What Export writes for a name typed into its dialog with a filter chosen:
// a name whose extension names one of the formats (in any case) picks that
// format, whatever the filter; any other name gets the chosen format's
// extension appended.
struct ExportTarget {
    QString path;
    ExportFormat format;
};
ExportTarget exportTarget(const QString& typed, const QString& chosenFilter);

struct ExportOptions {
    int quality = 90;      // 0..100, JPEG and lossy WebP
    bool lossless = false; // WebP
};

// PNG files are deflated at zlib's level 6, its own default: of the levels
// measured (bench/export_bench.cpp) it gives drawings, the program's own
// pictures, the smallest files; the lower ones save a fifth to a third of
// the time for files up to 40 % larger, level 9 takes four times as long for
// no smaller drawing, and the encoding runs on a worker anyway.
inline constexpr int ExportPngLevel = 6;
// The quality that makes Qt's PNG writer deflate at zlib's `level`: it maps
// a quality q to (100 - q) * 9 / 91.
int pngQualityForLevel(int level);

// Writes the whole image in the format, through replaceFile(): into a new
// file beside the target that takes its place once complete, so a failing
// disk leaves an old file as it was. Throws AppError in the system's words.
void writeExport(const QImage& image, const QString& path, const ExportFormat& format, const ExportOptions& options);

} // namespace pictra

#include "document/exportfile.h"

#include "document/picturefile.h"
#include "editor/errors.h"

#include <QFileInfo>
#include <QImageWriter>

namespace pictra {

QString ExportFormat::filter() const
{
    QStringList patterns;
    for (const QString& e : extensions)
        patterns << QStringLiteral("*.") + e;
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

QList<ExportFormat> exportFormats()
{
    QList<ExportFormat> formats{
        {QStringLiteral("PNG"), "png", {QStringLiteral("png")}},
        {QStringLiteral("JPEG"), "jpeg", {QStringLiteral("jpg"), QStringLiteral("jpeg")}, true},
    };
    if (QImageWriter::supportedImageFormats().contains("webp"))
        formats.append({QStringLiteral("WebP"), "webp", {QStringLiteral("webp")}, true, true});
    formats.append({QStringLiteral("BMP"), "bmp", {QStringLiteral("bmp")}});
    return formats;
}

ExportFormat exportFormatNamed(const QString& filter)
{
    const QList<ExportFormat> formats = exportFormats();
    for (const ExportFormat& f : formats)
        if (filter == f.filter() || filter == f.name)
            return f;
    return formats.constFirst();
}

ExportTarget exportTarget(const QString& typed, const QString& chosenFilter)
{
    const QString extension = QFileInfo(typed).suffix().toLower();
    for (const ExportFormat& f : exportFormats())
        if (f.extensions.contains(extension))
            return {typed, f};
    const ExportFormat chosen = exportFormatNamed(chosenFilter);
    return {typed + u'.' + chosen.extensions.constFirst(), chosen};
}

int pngQualityForLevel(int level)
{
    for (int quality = 0; quality <= 100; ++quality)
        if ((100 - quality) * 9 / 91 == level)
            return quality;
    return -1;
}

void writeExport(const QImage& image, const QString& path, const ExportFormat& format, const ExportOptions& options)
{
    if (image.isNull())
        throw AppError(AppError::InvalidPicture,
                       QStringLiteral("%1: %2").arg(AppError::describe(AppError::InvalidPicture), path));
    if (format.writer == "bmp") {
        writeBitmap(image, path); // what Save writes, under its own name
        return;
    }
    int quality = pngQualityForLevel(ExportPngLevel);
    if (format.asksQuality)
        quality = std::clamp(options.quality, 0, 100);
    // Qt's WebP writer is lossless at 100 and only there.
    if (format.offersLossless)
        quality = options.lossless ? 100 : std::min(quality, 99);
    replaceFile(path, [&](QIODevice& file) {
        QImageWriter writer(&file, format.writer);
        writer.setQuality(quality);
        return writer.write(image);
    });
}

} // namespace pictra

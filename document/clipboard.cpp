#include "document/clipboard.h"

#include "document/picturefile.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>

namespace pictra {

namespace {

QImage readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, ClipboardName, WholePicture);
}

// A regular file whose content Open recognises as a picture. Only regular
// files are looked into: a named pipe would wait for a writer.
bool isPictureFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

} // namespace

void copyPicture(const QImage& picture, QClipboard& clipboard)
{
    clipboard.setImage(picture);
}

QString pasteFormat(const QStringList& offered, bool ownCopy)
{
    // Lossless pictures first, then any other that Open reads.
    for (const QString& format : {QStringLiteral("image/png"), QStringLiteral("image/bmp")})
        if (offered.contains(format))
            return format;
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : offered)
        if (format.startsWith(u"image/") && readable.contains(format.toLatin1()))
            return format;
    const QString own = QStringLiteral("application/x-qt-image");
    if (ownCopy && offered.contains(own))
        return own;
    const QString files = QStringLiteral("text/uri-list");
    return offered.contains(files) ? files : QString();
}

std::optional<QImage> readPasted(const QString& format, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (format.startsWith(u"image/"))
        return readBytes(bytes);
    if (format != QStringLiteral("text/uri-list"))
        return std::nullopt;
    QStringList files;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#'))
            continue; // comments are allowed in the list
        if (const QUrl url = QUrl::fromEncoded(entry); url.isLocalFile())
            files << url.toLocalFile();
    }
    if (files.isEmpty())
        return std::nullopt;
    QString chosen = files.constFirst();
    for (const QString& file : files)
        if (isPictureFile(file)) {
            chosen = file;
            break;
        }
    return readPicture(chosen, WholePicture);
}

std::pair<QString, QByteArray> pastedData(const QMimeData* data)
{
    if (!data)
        return {};
    // Each question goes to the clipboard's owner, who may answer late or
    // never: only the formats and one format's data are asked for.
    const QString format = pasteFormat(data->formats());
    if (format.isEmpty())
        return {};
    // This program's own copy is held as an image, not as bytes: it is
    // written out losslessly (uncompressed, quickly) and read back as any
    // other, so that one path decides what reaches the surface.
    if (format == QStringLiteral("application/x-qt-image")) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(100); // no compression
        writer.write(image);
        return {QStringLiteral("image/png"), bytes};
    }
    return {format, data->data(format)};
}

} // namespace pictra

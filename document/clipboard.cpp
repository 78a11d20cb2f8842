#include "document/clipboard.h"

#include "document/picturefile.h"
#include "editor/editor.h"
#include "editor/surface.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>

namespace pictra {

namespace {

// The picture formats among those offered, in the order they are taken:
// lossless ones first, then any other that Open reads.
QStringList pictureFormats(const QStringList& offered)
{
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    QStringList formats;
    for (const QString& format : {QStringLiteral("image/png"), QStringLiteral("image/bmp")})
        if (offered.contains(format))
            formats << format;
    for (const QString& format : offered)
        if (format.startsWith(u"image/") && readable.contains(format.toLatin1()) && !formats.contains(format))
            formats << format;
    return formats;
}

void openBytes(Editor& editor, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    openPicture(editor, buffer, ClipboardName);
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

void copyPicture(Surface& surface, QClipboard& clipboard)
{
    clipboard.setImage(surface.image());
}

bool pastePicture(Editor& editor, const QMimeData* data)
{
    if (!data)
        return false;
    // Asked once: on X11 every question goes to the clipboard's owner, and
    // one that does not answer holds the program up to Qt's time limit each time.
    const QStringList offered = data->formats();
    if (offered.isEmpty())
        return false;
    // Another program's picture: the bytes of a picture file.
    if (const QStringList formats = pictureFormats(offered); !formats.isEmpty()) {
        for (const QString& format : formats) {
            QByteArray bytes = data->data(format);
            if (!bytes.isEmpty()) {
                openBytes(editor, std::move(bytes));
                return true;
            }
        }
        return false;
    }
    // This program's own copy is held as an image, not as bytes: it is
    // written out losslessly (uncompressed, quickly) and read back as any
    // other, so that one path decides what reaches the surface.
    if (offered.contains(QStringLiteral("application/x-qt-image"))) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(100); // no compression
        writer.write(image);
        openBytes(editor, std::move(bytes));
        return true;
    }
    if (offered.contains(QStringLiteral("text/uri-list"))) {
        QStringList files;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        if (!files.isEmpty()) {
            QString chosen = files.constFirst();
            for (const QString& file : files)
                if (isPictureFile(file)) {
                    chosen = file;
                    break;
                }
            openPicture(editor, chosen);
            return true;
        }
    }
    return false;
}

} // namespace pictra

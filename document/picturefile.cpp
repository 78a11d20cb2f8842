#include "document/picturefile.h"

#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstring>

namespace pictra {

namespace {

AppError fileError(AppError::Number number, const QString& path)
{
    return AppError(number, QStringLiteral("%1: %2").arg(AppError::describe(number), path));
}

AppError deviceError(const QFileDevice& file, const QString& path)
{
    AppError::Number number = AppError::PathFileAccess;
    switch (file.error()) {
    case QFileDevice::PermissionsError: number = AppError::PermissionDenied; break;
    case QFileDevice::ResourceError:
    case QFileDevice::WriteError: number = AppError::DiskFull; break;
    default: break;
    }
    // The system's own words say best what went wrong.
    const QString reason = file.errorString().isEmpty() ? AppError::describe(number) : file.errorString();
    return AppError(number, QStringLiteral("%1: %2").arg(reason, path));
}

quint32 le32(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

quint16 le16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Qt reads a bitmap whose pixel rows are cut short as if the rest were
// black: the rows the header promises must all be in the file.
bool bitmapComplete(QIODevice& file)
{
    file.seek(0);
    const QByteArray h = file.read(30);
    if (h.size() < 26)
        return false;
    const quint32 offset = le32(h, 10);
    const quint32 headerSize = le32(h, 14);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = le16(h, 18);
        height = le16(h, 20);
        bits = le16(h, 24);
    } else {
        if (h.size() < 30)
            return false;
        width = qint32(le32(h, 18));
        height = qint32(le32(h, 22));
        bits = le16(h, 28);
        const QByteArray more = file.read(4);
        if (more.size() < 4)
            return false;
        compression = le32(more, 0);
    }
    // A header that Qt reads one way and these numbers another is lying.
    width = std::abs(width);
    height = std::abs(height);
    if (width > MaxPictureSide || height > MaxPictureSide)
        return false;
    // Run-length data has no fixed size; its decoder stops at its end.
    constexpr quint32 Rgb = 0, BitFields = 3;
    if (compression != Rgb && compression != BitFields)
        return true;
    if (bits == 0 || bits > 32)
        return false;
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return file.size() >= qint64(offset) + rowBytes * height;
}

// However its header is read, a bitmap needs some bytes for its pixels: even
// run-length codes cover at most a few hundred pixels a byte. A file far too
// small for the size Qt reads from it claims what it cannot hold.
bool bitmapBigEnough(const QIODevice& file, QSize size)
{
    constexpr qint64 MostPixelsAByte = 1024;
    return file.size() * MostPixelsAByte >= qint64(size.width()) * size.height();
}

// A baseline or progressive JPEG ends with its end-of-image marker after the
// last scan; a cut one does not, and Qt fills the missing part with grey.
bool jpegComplete(QIODevice& file)
{
    file.seek(0);
    const QByteArray all = file.readAll();
    const char sos[] = {'\xFF', '\xDA'};
    const char eoi[] = {'\xFF', '\xD9'};
    const qsizetype lastScan = all.lastIndexOf(QByteArrayView(sos, 2));
    const qsizetype end = all.lastIndexOf(QByteArrayView(eoi, 2));
    return lastScan >= 0 && end > lastScan;
}

void putOpened(Editor& editor, const QImage& picture)
{
    // The opened file replaces the drawing: keep it for undo first.
    editor.takeUndoSnapshot();
    editor.surface.setPicture(picture);
}

} // namespace

QImage readPicture(const QString& path, QSize shown)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw fileError(AppError::FileNotFound, path);
    if (info.isDir())
        throw fileError(AppError::PathFileAccess, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw deviceError(file, path);
    return readPicture(file, path, shown);
}

QImage readPicture(QIODevice& device, const QString& path, QSize shown)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw fileError(AppError::InvalidPicture, path);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        throw fileError(AppError::InvalidPicture, path);
    const qint64 at = device.pos();
    const bool complete = format == "bmp"    ? bitmapBigEnough(device, size) && bitmapComplete(device)
                          : format == "jpeg" ? jpegComplete(device)
                                             : true;
    if (!complete)
        throw fileError(AppError::InvalidPicture, path);
    device.seek(at);

    // Only what the surface shows is read where the format allows it.
    const QRect part(QPoint(0, 0), size.boundedTo(shown.expandedTo(QSize(1, 1))));
    const bool clips = reader.supportsOption(QImageIOHandler::ClipRect);
    if (clips)
        reader.setClipRect(part);
    // Qt's default limit refuses large real pictures; allow what this one
    // needs (decoded at four bytes a pixel), no more.
    const QSize decoded = clips ? part.size() : size;
    const qint64 megabytes = qint64(decoded.width()) * decoded.height() * 4 / (1024 * 1024) + 1;
    reader.setAllocationLimit(int(std::max<qint64>(megabytes, QImageReader::allocationLimit())));

    QImage image = reader.read();
    if (image.isNull())
        throw AppError(AppError::InvalidPicture,
                       QStringLiteral("%1: %2 (%3)").arg(AppError::describe(AppError::InvalidPicture), path,
                                                           reader.errorString()));
    if (image.size() != part.size())
        image = image.copy(part);
    if (shown.isEmpty())
        return {};
    return image;
}

void openPicture(Editor& editor, const QString& path)
{
    putOpened(editor, readPicture(path, editor.surface.pixelSize()));
}

void openPicture(Editor& editor, QIODevice& device, const QString& path)
{
    putOpened(editor, readPicture(device, path, editor.surface.pixelSize()));
}

void writeBitmap(const QImage& image, const QString& path)
{
    if (image.isNull())
        throw fileError(AppError::InvalidPicture, path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw deviceError(file, path);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32))) {
        const AppError error = deviceError(file, path);
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw deviceError(file, path);
}

} // namespace pictra

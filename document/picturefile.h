#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

namespace pictra {

// The largest picture side Open accepts; a larger claim is refused before
// anything is allocated.
inline constexpr int MaxPictureSide = 16384;
// The `shown` size that reads a picture whole.
inline constexpr QSize WholePicture(MaxPictureSide, MaxPictureSide);

// Reads the picture file at path, recognised by its content and turned
// upright as the file says, and returns the part that a surface of `shown`
// pixels shows (its top left). Only a regular file is read, a block at a
// time. A missing, unreadable, truncated or lying file, one larger than any
// picture can need, or one that is no picture, throws AppError with a
// description naming the file.
QImage readPicture(const QString& path, QSize shown);
// The same from an open device; `path` names it in the error descriptions.
QImage readPicture(QIODevice& device, const QString& path, QSize shown);

// A read on a worker thread and the window that waits for it: the bytes
// read so far of the file's, and a cancel that makes the read fail at its
// next block.
struct ReadProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};
};
QImage readPicture(const QString& path, QSize shown, ReadProgress* progress);

// Refuses (AppError 7) a picture of this size that the memory available
// could not hold three times: as read, as the drawing's raster and as the
// copy undo keeps of it, all at four bytes a pixel.
void checkPictureFits(QSize pixels, const QString& path);

class Editor;

// Open: reads the whole picture and puts it in place of the drawing, which
// is kept for undo first. A file that cannot be read throws AppError and
// changes nothing.
void openPicture(Editor& editor, const QString& path);
void openPicture(Editor& editor, QIODevice& device, const QString& path);

// Replaces the file at path with what write() puts on the device it is
// given (false when that failed): the old file, if any, is replaced only once
// the new one is complete on disk, with the old one's permissions. A failure
// throws AppError with the system's words and leaves the old file as it was.
void replaceFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// Writes the image as a 24-bit Windows bitmap, through replaceFile().
void writeBitmap(const QImage& image, const QString& path);

} // namespace pictra

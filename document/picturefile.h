#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace pictra {

// The largest picture side Open accepts; a larger claim is refused before
// anything is allocated.
inline constexpr int MaxPictureSide = 16384;

// Reads the picture file at path, recognised by its content and turned
// upright as the file says, and returns the part that a surface of `shown`
// pixels shows (its top left). Only a regular file is read, a block at a
// time. A missing, unreadable, truncated or lying file, one larger than any
// picture can need, or one that is no picture, throws AppError with a
// description naming the file.
QImage readPicture(const QString& path, QSize shown);
// The same from an open device; `path` names it in the error descriptions.
QImage readPicture(QIODevice& device, const QString& path, QSize shown);

class Editor;

// Open: reads the picture as far as the editor's surface shows it and puts
// it there, keeping the drawing for undo first. A file that cannot be read
// throws AppError and changes nothing.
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

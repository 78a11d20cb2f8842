#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace pictra {

// The largest picture side Open accepts; a larger claim is refused before
// anything is allocated.
inline constexpr int MaxPictureSide = 16384;

// Reads the picture file at path, recognised by its content, and returns the
// part that a surface of `shown` pixels shows (its top left). A missing,
// unreadable, truncated or lying file, or one that is no picture, throws
// AppError with a description naming the file.
QImage readPicture(const QString& path, QSize shown);

// Writes the image as a 24-bit Windows bitmap. The old file, if any, is
// replaced only once the new one is complete on disk; a failure throws
// AppError and leaves it as it was.
void writeBitmap(const QImage& image, const QString& path);

} // namespace pictra

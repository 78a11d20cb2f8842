#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

namespace pictra {

// Whether the bytes start like a Windows bitmap.
bool looksLikeBitmap(const QByteArray& start);

// Reads the Windows or OS/2 bitmap on the device (from its start) as far as
// its top left `shown` pixels: every header, palette and bit-field layout,
// run-length data whose codes leave pixels unwritten (those are
// transparent), top down or bottom up. Returns a null image for what is no
// complete bitmap: a cut or lying file, a size over MaxPictureSide, a coding
// it does not know.
QImage readBitmap(QIODevice& device, QSize shown);

} // namespace pictra

#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

namespace pictra {

// Whether the bytes start with a PNG file's signature.
bool looksLikePng(const QByteArray& start);

// Reads the PNG file on the device (from its start) through libpng as far as
// its top left `shown` pixels, with the values it stores: 16-bit channels
// scaled to 8 bits, no gamma or colour profile applied, a transparent colour
// or palette entry as alpha. Returns a null image for what is no complete PNG
// file (cut, broken, larger than MaxPictureSide a side).
QImage readPng(QIODevice& device, QSize shown);

} // namespace pictra

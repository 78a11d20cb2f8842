#pragma once

#include <QImage>

namespace pictra {

// A new 32-bit picture at the drawing's resolution, its pixels not yet
// written; null when it cannot be had. Pictures of megabytes get a mapping
// of their own in 2 MB pages where the system offers them: filling one then
// takes a handful of page faults instead of thousands, and freeing it hands
// the memory back at once. `format` is one of 32 bits a pixel.
QImage newRasterImage(QSize pixels, QImage::Format format = QImage::Format_RGB32);

} // namespace pictra

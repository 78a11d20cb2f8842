#pragma once

#include <QImage>
#include <vector>

namespace pictra {

// A new 32-bit picture at the drawing's resolution, its pixels not yet
// written; null when it cannot be had. Pictures of megabytes get a mapping
// of their own in 2 MB pages where the system offers them: filling one then
// takes a handful of page faults instead of thousands, and freeing it hands
// the memory back at once. `format` is one of 32 bits a pixel.
QImage newRasterImage(QSize pixels, QImage::Format format = QImage::Format_RGB32);

// New 32-bit pictures of these sizes (the tiles of a snapshot), their pixels
// not yet written. When they come to megabytes they lie in one mapping of
// 2 MB pages, each of which goes back to the system once no tile lies on it:
// copying a whole picture's tiles then costs a handful of page faults
// instead of one for every 4 kB. A picture that cannot be had is null.
std::vector<QImage> newRasterTiles(const std::vector<QSize>& sizes);

} // namespace pictra

#pragma once

#include <QImage>
#include <QSize>

namespace pictra {

// Whole-picture transforms. Each returns a new picture of the source's
// format; a null one when the source is null, the size is out of range or
// the memory cannot be had.

// Exact permutations of the pixels.
QImage flipHorizontal(const QImage& source); // (x, y) goes to (w - 1 - x, y)
QImage flipVertical(const QImage& source);   // (x, y) goes to (x, h - 1 - y)
QImage rotateRight(const QImage& source);    // 90° clockwise: (x, y) goes to (h - 1 - y, x)
QImage rotateLeft(const QImage& source);     // 90° anticlockwise: (x, y) goes to (y, w - 1 - x)
QImage rotate180(const QImage& source);      // (x, y) goes to (w - 1 - x, h - 1 - y)

// Target sizes run from 1 to MaxPictureSide pixels a side.
// Hard edges: target pixel (x, y) is source pixel
// (floor((x + 0.5) * sw / tw), floor((y + 0.5) * sh / th)).
QImage scaleNearest(const QImage& source, QSize size);
// Smooth edges, each side on its own: a side that shrinks averages the
// source pixels each target pixel covers, weighted by the part covered (no
// moiré however large the reduction); a side that grows interpolates
// linearly between the two nearest source pixel centres (no overshoot, so
// no halo beside a hard edge). Colours are averaged premultiplied by alpha.
QImage scaleSmooth(const QImage& source, QSize size);

} // namespace pictra

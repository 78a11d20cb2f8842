#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

namespace pictra {

// Whether two colours match at a tolerance of 0 % (exact) to 100 % (every
// colour): each of red, green and blue differs by at most
// qRound(tolerancePercent * 255 / 100). Alpha is not compared.
bool withinTolerance(QRgb a, QRgb b, double tolerancePercent);

// Fills the 4-connected region of pixels that match the seed pixel's colour
// (as it was before the fill) with `colour`, made opaque. Returns the
// bounding rectangle of the pixels that changed: empty when the seed is
// outside the raster or nothing changed. The raster is 32 bits a pixel
// (RGB32, ARGB32 or ARGB32_Premultiplied); any other format is left alone.
QRect floodFill(QImage& raster, QPoint seed, QRgb colour, double tolerancePercent);

// The same for every pixel of the raster that matches the seed pixel's
// colour, connected or not.
QRect fillSimilar(QImage& raster, QPoint seed, QRgb colour, double tolerancePercent);

} // namespace pictra

#pragma once

#include <cmath>

namespace pictra {

// Positions and sizes are twips; the screen and the raster are pixels.
inline constexpr double TwipsPerPixel = 15.0;

// The pixel that contains a twip coordinate.
inline int twipsToPixel(double twips)
{
    // Clamped so that far-off points never overflow an int.
    const double p = std::floor(twips / TwipsPerPixel);
    if (!(p > -1e9))
        return -1000000000;
    return p < 1e9 ? int(p) : 1000000000;
}

// A length in twips as a pixel length (not snapped).
inline double twipsToPixels(double twips)
{
    return twips / TwipsPerPixel;
}

inline double pixelsToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}

// Dots per metre for 96 dots per inch, so point sizes render at 15 twips a pixel.
inline constexpr int DotsPerMetre = 3780;

} // namespace pictra

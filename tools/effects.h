#pragma once

#include "editor/colour.h"

#include <array>

namespace pictra {

class Surface;

// Whole-picture backgrounds. Each is defined as full-width (or full-height)
// lines one twip apart in the pen colour; here every pixel row or column
// gets the colour of the last line that reaches it at the surface's pen
// width, written in one pass. Pen colour and current position end where the
// last line leaves them. Sizes are taken as wide numbers, so any surface is
// covered; the colour components keep their 16-bit rounding.
namespace effects {

using Channels = std::array<int, 3>; // red, green, blue

// Colour 2 at the top edge, colour 1 at the bottom, linear in between.
void verticalGradient(Surface& surface, Channels colour1, Channels colour2);
// Lines alternating colour 1 (odd twips) and colour 2 (even twips).
void stripes(Surface& surface, Channels colour1, Channels colour2);
// Rows one twip apart, then columns five twips apart, alternating two pale
// yellows throughout.
void oilPaper(Surface& surface);

inline constexpr Colour OilPaperA = Colour(0xF0FFFF); // RGB(255, 255, 240)
inline constexpr Colour OilPaperB = Colour(0xC8FFFF); // RGB(255, 255, 200)

} // namespace effects
} // namespace pictra

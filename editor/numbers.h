#pragma once

#include <QString>
#include <cstdint>

namespace pictra {

// Reads a number typed into a text field: blanks around it are allowed, the
// user's locale is tried first and the C form always works. Empty or
// non-numeric text throws AppError 13.
double parseNumber(const QString& text);

// "Rounded down": the whole part towards minus infinity.
double roundDown(double value);

// Nearest whole number, halves to the even neighbour; no range limit.
double roundHalfEven(double value);

// "Whole": roundHalfEven held as a 16-bit integer; outside -32768..32767
// (or not a number) throws AppError 6.
std::int16_t roundWhole(double value);

// roundHalfEven as an int, for sizes and positions that are not bound to
// 16 bits; outside the int range (or not a number) throws AppError 6.
int roundWholeInt(double value);

// 16-bit addition that fails like the counters it models.
std::int16_t addWhole(std::int16_t a, int b);

} // namespace pictra

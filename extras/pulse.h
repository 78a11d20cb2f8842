#pragma once

#include "editor/colour.h"

#include <optional>

namespace pictra {

// The About window's colour animation: three running components that rise
// until one reaches 230, then fall until one is 30 or less, and so on. Each
// step takes three uniform numbers in [0, 1); red moves up to 30 a step,
// green 10, blue 20.
class ColourPulse {
public:
    // A rising step: the colour to show, or nothing when this step ends the
    // rise (no colour changes then; the components keep their new values).
    std::optional<Colour> brighten(double u1, double u2, double u3);
    // A falling step, alike.
    std::optional<Colour> darken(double u1, double u2, double u3);

    double red() const { return m_r; }
    double green() const { return m_g; }
    double blue() const { return m_b; }

private:
    Colour colour() const;

    double m_r = 0;
    double m_g = 0;
    double m_b = 0;
};

} // namespace pictra

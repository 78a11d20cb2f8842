#include "extras/pulse.h"

#include "editor/numbers.h"

namespace pictra {

std::optional<Colour> ColourPulse::brighten(double u1, double u2, double u3)
{
    m_r += 30 * u1;
    m_g += 10 * u2;
    m_b += 20 * u3;
    if (m_r < 230 && m_g < 230 && m_b < 230)
        return colour();
    return std::nullopt;
}

std::optional<Colour> ColourPulse::darken(double u1, double u2, double u3)
{
    m_r -= 30 * u1;
    m_g -= 10 * u2;
    m_b -= 20 * u3;
    if (m_r > 30 && m_g > 30 && m_b > 30)
        return colour();
    return std::nullopt;
}

Colour ColourPulse::colour() const
{
    // The step that ends a rise can leave a component just under 260; the
    // first falls still show it, as 255.
    return Colour::rgb(int(roundHalfEven(m_r)), int(roundHalfEven(m_g)), int(roundHalfEven(m_b)));
}

} // namespace pictra

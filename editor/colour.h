#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace pictra {

// A packed colour: red in the low byte, then green, then blue. With the high
// bit set it instead names a system colour by its number, resolved through
// the Qt palette whenever it is drawn; copying keeps the reference.
class Colour {
public:
    constexpr Colour() = default;
    constexpr explicit Colour(std::uint32_t packed) : m_value(packed) {}

    // Components above 255 count as 255 (and below 0 as 0).
    static Colour rgb(int r, int g, int b);
    static Colour fromQRgb(QRgb rgb);
    static constexpr Colour system(int number) { return Colour(SystemBit | std::uint32_t(number)); }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value & SystemBit) != 0; }
    constexpr int systemNumber() const { return int(m_value & 0xFF); }

    // The colour as drawn now: system colours through the application palette.
    QRgb resolve() const;
    QColor toQColor() const { return QColor::fromRgb(resolve()); }
    int red() const { return qRed(resolve()); }
    int green() const { return qGreen(resolve()); }
    int blue() const { return qBlue(resolve()); }

    friend constexpr bool operator==(Colour, Colour) = default;

    static constexpr std::uint32_t SystemBit = 0x80000000u;

private:
    std::uint32_t m_value = 0;
};

// The system colours the designs name, by number.
namespace SystemColour {
inline constexpr Colour ScrollBar = Colour::system(0);
inline constexpr Colour Desktop = Colour::system(1);
inline constexpr Colour MenuBar = Colour::system(4);
inline constexpr Colour WindowFrame = Colour::system(6);
inline constexpr Colour MenuText = Colour::system(7);
inline constexpr Colour WindowText = Colour::system(8);
inline constexpr Colour ActiveTitleText = Colour::system(9);
inline constexpr Colour InactiveBorder = Colour::system(11);
inline constexpr Colour HighlightText = Colour::system(14);
inline constexpr Colour ButtonFace = Colour::system(15);
inline constexpr Colour ButtonText = Colour::system(18);
}

// The one mapping from system colour numbers to palette roles.
QPalette::ColorRole paletteRole(int systemNumber);
QRgb systemColour(int systemNumber, const QPalette& palette);

} // namespace pictra

#include "editor/colour.h"

#include <QGuiApplication>
#include <algorithm>

namespace pictra {

Colour Colour::rgb(int r, int g, int b)
{
    auto c = [](int v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    return Colour(c(r) | (c(g) << 8) | (c(b) << 16));
}

Colour Colour::fromQRgb(QRgb v)
{
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

QRgb Colour::resolve() const
{
    if (isSystem())
        return systemColour(systemNumber(), QGuiApplication::palette());
    return qRgb(int(m_value & 0xFF), int((m_value >> 8) & 0xFF), int((m_value >> 16) & 0xFF));
}

QPalette::ColorRole paletteRole(int n)
{
    switch (n) {
    case 0: return QPalette::Button;            // scroll bar
    case 1: return QPalette::WindowText;        // desktop
    case 2: return QPalette::Highlight;         // active title bar
    case 3: return QPalette::Mid;               // inactive title bar
    case 4: return QPalette::Window;            // menu bar
    case 5: return QPalette::Base;              // window background
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // active title text
    case 10: return QPalette::Window;           // active border
    case 11: return QPalette::Midlight;         // inactive border
    case 12: return QPalette::Dark;             // application workspace
    case 13: return QPalette::Highlight;        // highlight
    case 14: return QPalette::HighlightedText;  // highlighted text
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;       // button text
    case 19: return QPalette::WindowText;       // inactive title text
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // 3D dark shadow
    case 22: return QPalette::Midlight;         // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

QRgb systemColour(int n, const QPalette& palette)
{
    return palette.color(QPalette::Active, paletteRole(n)).rgb();
}

} // namespace pictra

#include "extras/artwork.h"

#include <algorithm>
#include <array>

namespace pictra {

QImage rainbowStrip(QSize size)
{
    static const std::array<QRgb, 8> bands = {
        qRgb(255, 0, 0),    // red
        qRgb(255, 128, 0),  // orange
        qRgb(255, 255, 0),  // yellow
        qRgb(128, 255, 0),  // yellow-green
        qRgb(0, 192, 0),    // green
        qRgb(64, 192, 255), // light blue
        qRgb(0, 0, 255),    // blue
        qRgb(128, 0, 192),  // purple
    };
    constexpr int Width = 800;
    constexpr int Band = Width / int(bands.size());
    QImage strip(size, QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    // Each pixel takes the band under its centre in the 800-pixel strip; a
    // centre right on a band's edge takes the band to its left, as Qt's
    // stretching does.
    auto* first = reinterpret_cast<QRgb*>(strip.scanLine(0));
    for (int x = 0; x < size.width(); ++x)
        first[x] = bands[std::size_t(((2 * x + 1) * Width - 1) / (2 * size.width()) / Band)];
    for (int y = 1; y < size.height(); ++y)
        std::copy_n(first, size.width(), reinterpret_cast<QRgb*>(strip.scanLine(y)));
    return strip;
}

QImage applicationIconImage()
{
    constexpr int Size = 32;
    constexpr int Rings = Size / 2;
    // The innermost ring is the transparent centre; the one outside it is white.
    constexpr int White = Rings - 2;
    const QColor edge(128, 0, 0);
    QImage icon(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const int ring = std::min({x, y, Size - 1 - x, Size - 1 - y});
            if (ring == Rings - 1) {
                icon.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const double t = double(ring) / White;
            auto mix = [t](int from) { return int(from + (255 - from) * t + 0.5); };
            icon.setPixel(x, y, qRgb(mix(edge.red()), mix(edge.green()), mix(edge.blue())));
        }
    return icon;
}

QIcon applicationIcon()
{
    return QIcon(QPixmap::fromImage(applicationIconImage()));
}

} // namespace pictra

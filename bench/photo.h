#pragma once

#include <QImage>

namespace pictra::bench {

// A photograph's worth of detail: smooth gradients with a little noise, so
// the PNG compresses about as a photograph does.
inline QImage photo(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28); // 0..15
            line[x] = qRgb((x * 255 / size.width() + n) & 255, (y * 255 / size.height() + n) & 255,
                           ((x + y) / 40 * 7 + n) & 255);
        }
    }
    return img;
}

} // namespace pictra::bench

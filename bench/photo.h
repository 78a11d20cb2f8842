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

// The same at 16 bits a channel, the low bytes noise too, as a scan's or a
// raw conversion's are.
inline QImage photo16(QSize size)
{
    const QImage eight = photo(size);
    QImage img(size, QImage::Format_RGBX64);
    quint32 noise = 54321;
    for (int y = 0; y < size.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(eight.constScanLine(y));
        auto* line = reinterpret_cast<QRgba64*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const auto c = [&](int v, int shift) { return quint16(v << 8 | ((noise >> shift) & 0xFF)); };
            line[x] = QRgba64::fromRgba64(c(qRed(in[x]), 8), c(qGreen(in[x]), 16), c(qBlue(in[x]), 24), 0xFFFF);
        }
    }
    return img;
}

} // namespace pictra::bench

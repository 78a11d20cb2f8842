#include "editor/rasterimage.h"

#include "editor/twips.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <sys/mman.h>

namespace pictra {

namespace {
QImage mappedImage(QSize pixels, QImage::Format format)
{
    constexpr std::size_t Huge = std::size_t(2) << 20;
    const std::size_t bytesPerLine = std::size_t(pixels.width()) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(pixels.height());
    if (bytes < Huge || bytes > std::size_t(std::numeric_limits<int>::max()))
        return QImage(pixels, format);
    struct Mapping {
        void* base;
        std::size_t length;
    };
    auto mapping = std::make_unique<Mapping>(Mapping{nullptr, bytes + Huge});
    mapping->base = mmap(nullptr, mapping->length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping->base == MAP_FAILED)
        return QImage(pixels, format);
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping->base) + Huge - 1) & ~std::uintptr_t(Huge - 1);
    auto* data = reinterpret_cast<uchar*>(start);
    madvise(data, bytes, MADV_HUGEPAGE);
    const auto unmap = [](void* info) {
        const std::unique_ptr<Mapping> m(static_cast<Mapping*>(info));
        munmap(m->base, m->length);
    };
    QImage img(data, pixels.width(), pixels.height(), qsizetype(bytesPerLine), format, unmap,
               mapping.get());
    if (img.isNull()) {
        munmap(mapping->base, mapping->length);
        return img;
    }
    mapping.release(); // the image's now
    return img;
}
} // namespace

QImage newRasterImage(QSize pixels, QImage::Format format)
{
    if (pixels.isEmpty())
        return {};
    QImage img = mappedImage(pixels, format);
    if (img.isNull())
        return img;
    img.setDotsPerMeterX(DotsPerMetre);
    img.setDotsPerMeterY(DotsPerMetre);
    return img;
}

} // namespace pictra

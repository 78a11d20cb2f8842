#include "editor/rasterimage.h"

#include "editor/twips.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace pictra {

namespace {
constexpr std::size_t Huge = std::size_t(2) << 20;

// Anonymous memory aligned to 2 MB pages, which it asks for; null when none.
void* mapHuge(std::size_t bytes, void** base, std::size_t* length)
{
    *length = bytes + Huge;
    *base = mmap(nullptr, *length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (*base == MAP_FAILED)
        return nullptr;
    const auto start = (reinterpret_cast<std::uintptr_t>(*base) + Huge - 1) & ~std::uintptr_t(Huge - 1);
    void* data = reinterpret_cast<void*>(start);
    madvise(data, bytes, MADV_HUGEPAGE);
    return data;
}

QImage mappedImage(QSize pixels, QImage::Format format)
{
    const std::size_t bytesPerLine = std::size_t(pixels.width()) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(pixels.height());
    if (bytes < Huge || bytes > std::size_t(std::numeric_limits<int>::max()))
        return QImage(pixels, format);
    struct Mapping {
        void* base;
        std::size_t length;
    };
    auto mapping = std::make_unique<Mapping>();
    auto* data = static_cast<uchar*>(mapHuge(bytes, &mapping->base, &mapping->length));
    if (!data)
        return QImage(pixels, format);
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

// One mapping shared by many tiles; the last one to go unmaps it. Memory
// goes back a 2 MB page at a time, once no tile lies on it: handing back a
// tile's own 16 kB would split the page, and stop every thread of the
// program to forget it, thousands of times when a picture's tiles go.
struct TileMapping {
    struct Piece {
        TileMapping* mapping;
        std::size_t offset;
        std::size_t length; // whole pages
    };
    uchar* start = nullptr;
    std::size_t bytes = 0;
    void* base = nullptr;
    std::size_t length = 0;
    std::atomic<std::size_t> users{0};
    std::unique_ptr<std::atomic<int>[]> chunkUsers; // tiles on each 2 MB
    std::vector<Piece> pieces;
};

// A tile goes on whichever thread lets go of it last.
void releasePiece(void* info)
{
    auto* piece = static_cast<TileMapping::Piece*>(info);
    TileMapping* m = piece->mapping;
    // This tile's share keeps the mapping until the end.
    for (std::size_t c = piece->offset / Huge; c <= (piece->offset + piece->length - 1) / Huge; ++c)
        if (m->chunkUsers[c].fetch_sub(1, std::memory_order_acq_rel) == 1 && m->users.load() > 1)
            madvise(m->start + c * Huge, std::min(Huge, m->bytes - c * Huge), MADV_DONTNEED);
    if (m->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        munmap(m->base, m->length);
        delete m;
    }
}
} // namespace

std::vector<QImage> newRasterTiles(const std::vector<QSize>& sizes)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto wholePages = [page](std::size_t bytes) { return (bytes + page - 1) / page * page; };
    std::size_t total = 0;
    for (const QSize s : sizes)
        if (!s.isEmpty())
            total += wholePages(std::size_t(s.width()) * std::size_t(s.height()) * 4);
    std::vector<QImage> tiles;
    tiles.reserve(sizes.size());
    auto mapping = std::make_unique<TileMapping>();
    mapping->start = total >= Huge ? static_cast<uchar*>(mapHuge(total, &mapping->base, &mapping->length)) : nullptr;
    if (!mapping->start) {
        for (const QSize s : sizes)
            tiles.push_back(s.isEmpty() ? QImage() : QImage(s, QImage::Format_RGB32));
        return tiles;
    }
    mapping->bytes = total;
    const std::size_t chunks = (total + Huge - 1) / Huge;
    mapping->chunkUsers = std::make_unique<std::atomic<int>[]>(chunks);
    mapping->pieces.reserve(sizes.size());
    std::size_t offset = 0;
    for (const QSize s : sizes) {
        if (s.isEmpty()) {
            tiles.emplace_back();
            continue;
        }
        const std::size_t bytes = wholePages(std::size_t(s.width()) * std::size_t(s.height()) * 4);
        auto& piece = mapping->pieces.emplace_back(TileMapping::Piece{mapping.get(), offset, bytes});
        QImage tile(mapping->start + offset, s.width(), s.height(), qsizetype(s.width()) * 4, QImage::Format_RGB32,
                    releasePiece, &piece);
        if (!tile.isNull()) {
            mapping->users.fetch_add(1, std::memory_order_relaxed);
            for (std::size_t c = offset / Huge; c <= (offset + bytes - 1) / Huge; ++c)
                mapping->chunkUsers[c].fetch_add(1, std::memory_order_relaxed);
        }
        tiles.push_back(std::move(tile));
        offset += bytes;
    }
    if (mapping->users.load() == 0) {
        munmap(mapping->base, mapping->length);
        return tiles;
    }
    mapping.release(); // its tiles' now
    return tiles;
}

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

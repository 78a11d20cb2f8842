#pragma once

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

namespace pictra {

// Runs work(first, end) over bands of the rows [0, rows) on the machine's
// cores, when the pixels are many enough to pay for a thread. The work of a
// row must not depend on another row's: the result is then the same
// however the rows are split.
template <class Work>
void forRowBands(int rows, qint64 pixels, Work work)
{
    constexpr qint64 PixelsPerThread = qint64(1) << 20;
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const int bands = int(std::clamp<qint64>(pixels / PixelsPerThread, 1, std::min(cores, std::max(rows, 1))));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::jthread> helpers;
    helpers.reserve(std::size_t(bands - 1));
    const auto bandStart = [&](int band) { return int(qint64(rows) * band / bands); };
    for (int band = 1; band < bands; ++band)
        helpers.emplace_back([&work, first = bandStart(band), end = bandStart(band + 1)] { work(first, end); });
    work(0, bandStart(1));
}

} // namespace pictra

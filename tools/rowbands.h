#pragma once

#include <QtGlobal>

#include <algorithm>
#include <system_error>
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
    const auto bandStart = [&](int band) { return int(qint64(rows) * band / bands); };
    std::vector<std::jthread> helpers;
    int band = 1;
    try {
        helpers.reserve(std::size_t(bands - 1));
        for (; band < bands; ++band)
            helpers.emplace_back([&work, first = bandStart(band), end = bandStart(band + 1)] { work(first, end); });
    } catch (const std::system_error&) {
        // No thread to be had: the bands left are done here.
    }
    work(0, bandStart(1));
    for (; band < bands; ++band)
        work(bandStart(band), bandStart(band + 1));
}

} // namespace pictra

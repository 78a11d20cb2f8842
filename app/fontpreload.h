#pragma once

#include <thread>

namespace pictra {

// Reads the system's font configuration on a thread of its own while the
// program connects to the display. The first text laid out needs it, and
// reading it (some fifty XML files) is the largest single cost of the start.
// wait() before anything asks for a font: a second reader started meanwhile
// would read it all again.
class FontPreload {
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    void wait();

private:
    std::thread m_reader;
};

} // namespace pictra

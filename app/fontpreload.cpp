#include "app/fontpreload.h"

#include <fontconfig/fontconfig.h>

namespace pictra {

FontPreload::FontPreload()
    : m_reader([] { FcInit(); })
{
}

FontPreload::~FontPreload()
{
    wait();
}

void FontPreload::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace pictra

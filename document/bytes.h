#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace pictra {

// A file's bytes in order from where the device stands, a block at a time,
// so that no file is held whole.
class Bytes {
public:
    explicit Bytes(QIODevice& device) : m_device(device) {}

    bool next(quint8& byte)
    {
        if (m_at == m_block.size() && !fill())
            return false;
        byte = quint8(m_block[m_at++]);
        return true;
    }
    // The next `count` bytes into `to`; false when the file ends first.
    bool read(char* to, qint64 count)
    {
        while (count > 0) {
            if (m_at == m_block.size() && !fill())
                return false;
            const qint64 here = std::min<qint64>(count, m_block.size() - m_at);
            std::memcpy(to, m_block.constData() + m_at, size_t(here));
            m_at += here;
            to += here;
            count -= here;
        }
        return true;
    }
    // Moves to the next byte that is `wanted`; false when there is none.
    bool toNext(char wanted)
    {
        for (;;) {
            const char* begin = m_block.constData() + m_at;
            if (const void* found = std::memchr(begin, wanted, size_t(m_block.size() - m_at))) {
                m_at += static_cast<const char*>(found) - begin;
                return true;
            }
            if (!fill())
                return false;
        }
    }
    bool skip(qint64 count)
    {
        const qint64 here = std::min<qint64>(count, m_block.size() - m_at);
        m_at += here;
        count -= here;
        return count == 0 || m_device.skip(count) == count;
    }

private:
    bool fill()
    {
        m_block = m_device.read(64 * 1024);
        m_at = 0;
        return !m_block.isEmpty();
    }

    QIODevice& m_device;
    QByteArray m_block;
    qsizetype m_at = 0;
};

} // namespace pictra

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
    bool read(char* to, qint64 count) { return readUpTo(to, count) == count; }
    // As many of the next `count` bytes as the file still holds; how many.
    qint64 readUpTo(char* to, qint64 count)
    {
        qint64 done = 0;
        while (done < count) {
            if (m_at == m_block.size() && !fill())
                break;
            const qint64 here = std::min<qint64>(count - done, m_block.size() - m_at);
            std::memcpy(to + done, m_block.constData() + m_at, size_t(here));
            m_at += here;
            done += here;
        }
        return done;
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

#pragma once

#include "editor/picture.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace pictra {

// The recovery journal: after every finished change of the drawing, a record
// of the tiles that changed since the record before, appended to a file
// beside the recovery copy. A record carries its length and a checksum, so a
// record cut short by a crash (and whatever follows it) is left out and
// everything before it comes back.
//
// The file is "PICTRAJ1" followed by records:
//   u32 payload length, u32 CRC-32 of the payload, then the payload:
//   u64 sequence number: one more than the record before; the copy names the
//       last record it holds, so the records after it are the ones to replay
//   u32 width, u32 height, u32 tile size of the picture
//   u8  1 when the record holds every tile and needs nothing before it
//   u8  what the picture keeps beyond its size: 0 as before, 1 nothing,
//       2 an image (u32 width, u32 height, pixels)
//   u32 tile count, then for each tile its u32 index (row by row) and pixels
// Pixels are u8 0 (raw, four bytes a pixel) or 1 (runs of u32 count and u32
// colour), a u32 byte count and the bytes. Numbers are little-endian.
namespace journal {

inline constexpr char Magic[] = "PICTRAJ1";
inline constexpr int MagicSize = 8;

// The drawing as a copy and the records after it build it up.
class State {
public:
    // From the recovery copy: the picture of `size` at its top left and, when
    // the image is larger, what it keeps beyond; it holds the records up to
    // `sequence`.
    static State fromCopy(const QImage& image, QSize size, quint64 sequence);

    bool isValid() const { return m_valid; }
    quint64 sequence() const { return m_sequence; }
    QSize size() const { return m_size; }
    Picture picture() const;

    // Applies the journal's records that follow on from this state, up to
    // the first one that is cut short, damaged or does not follow on;
    // returns how many were applied.
    int replay(const QByteArray& journal);

private:
    bool apply(const uchar* payload, qsizetype length);

    bool m_valid = false;
    quint64 m_sequence = 0;
    QSize m_size;
    int m_tileSize = 0;
    int m_columns = 0;
    std::vector<QImage> m_tiles;
    QImage m_beyond;
};

// What a record is compared with: the grid of the picture recorded before
// and the names of its tiles, not their pixels, so that the surface can let
// its copies go once they are written.
struct Base {
    QSize size;
    int tileSize = 0;
    int columns = 0;
    std::vector<quint64> ids;
    QImage beyond; // shared with the surface, which never writes it in place
    static Base of(const Picture& picture);
};

// Puts into `bytes` the record of `next`: the tiles whose names differ from
// `base`'s, or every tile when `whole`. False, and nothing put, when nothing
// differs. The bytes' memory is used again.
bool record(QByteArray& bytes, const Picture& next, const Base& base, bool whole, quint64 sequence);

} // namespace journal

// Appends the records to the journal file. Used from one thread at a time.
// A write that fails closes the journal: only restart(Picture, ...) after a
// new copy opens it again.
class JournalWriter {
public:
    explicit JournalWriter(QString path);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    const QString& path() const { return m_path; }
    // Appends the record of the picture against the one appended before; the
    // first after the start or remove() holds every tile. True when nothing
    // changed too; false when the write failed (error() says why).
    bool append(const Picture& picture);
    // The copy now holds the records up to `sequence`: the journal is written
    // again with only those after it, and replaces the old one only when
    // complete, so that a crash on the way leaves the old one valid.
    bool restart(quint64 sequence);
    // The copy holds `picture`, the drawing as the next record finds it, as
    // record `sequence`: the journal starts again empty after it.
    bool restart(const Picture& picture, quint64 sequence);
    // The journal goes; the next record starts a new one with every tile.
    void remove();
    // The records on the disk itself, for a power cut; false when that failed.
    bool sync();

    quint64 sequence() const { return m_sequence; } // of the last record
    qint64 size() const { return m_size; }           // bytes in the file
    const QString& error() const { return m_error; }

private:
    // Opens the file at the path for appending, with these flags too.
    bool open(int flags);
    // Closes the journal and says why; false.
    bool fail(int error);
    bool fail(const QString& why);
    void close();
    // Appends everything; false with errno set when that failed.
    bool writeAll(const QByteArray& bytes);
    // Still the file at the path: a folder removed or replaced under the run
    // leaves appends to a file nobody would read.
    bool stillInPlace() const;

    QString m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_hasBase = false;
    journal::Base m_base;
    quint64 m_sequence = 0;
    qint64 m_size = 0;
    bool m_unsynced = false;
    std::vector<std::pair<quint64, qint64>> m_records; // sequence and offset
    QByteArray m_record; // kept: a record's pages are not faulted in afresh each time
    QString m_error;
};

} // namespace pictra

/*
 * Turns successive states of a tiled picture into checksummed records and writes them to an
 * append-only journal file, then replays that file onto a saved copy to rebuild the latest
 * picture. A record holds only the tiles whose ids differ from the Base, the picture the record
 * before it described, plus the area beyond the tiles when that has changed; a whole record holds
 * every tile. State::replay walks the records in order and stops at the first one that is torn,
 * corrupt or out of sequence. JournalWriter appends records through a POSIX descriptor, notes each
 * record's offset, and can rewrite the file to hold only the records after a given sequence.
 */
#include "document/journal.h"

#include "document/picturefile.h"
#include "editor/errors.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pictra {

namespace journal {

namespace {

// Pixel block kinds: Raw holds row-major 4-byte pixels; Runs holds 8-byte pairs of a count and a
// colour.
enum : quint8 { Raw = 0, Runs = 1 };
// AsBefore keeps the earlier beyond image, None clears it, Image carries a new one.
enum : quint8 { BeyondAsBefore = 0, BeyondNone = 1, BeyondImage = 2 };

// A little-endian u32 payload length, then the crc32 of the payload.
constexpr qsizetype RecordHeader = 8; // length and checksum
// Read sizes are clamped to this, so w * h * 4 is at most 2^42 and cannot overflow a 64-bit
// qsizetype.
constexpr qsizetype MaxSide = 1 << 20; // far past any picture, short of overflows
// Sequence (8), width, height and tile size (3 * 4), the whole and beyond bytes (2), and the tile
// count (4): 26 bytes, the least a payload can hold.
constexpr qsizetype MinPayload = 8 + 3 * 4 + 2 + 4;
// Offset 20: the byte after the sequence and the three sizes.
constexpr qsizetype WholeAt = 8 + 3 * 4; // where the payload says whether it is whole

quint32 checksum(const uchar* data, qsizetype size)
{
    // Seeded with zlib's own initial value, so writer and reader compute the same sum.
    return quint32(crc32_z(crc32_z(0, nullptr, 0), data, size_t(size)));
}

// Appends numbers and pixels to a record.
class Out {
public:
    explicit Out(QByteArray& bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void u64(quint64 v) { put(qToLittleEndian(v)); }
    // Overwrites four bytes already appended; used for the length, checksum and block sizes once
    // they are known.
    void u32At(qsizetype at, quint32 v)
    {
        v = qToLittleEndian(v);
        std::memcpy(m_bytes.data() + at, &v, 4);
    }

    // Runs of one colour where they are shorter, the raw pixels otherwise.
    void pixels(const QImage& image)
    {
        // A block is laid out as one kind byte, a u32 byte count, then the bytes themselves.
        const int w = image.width();
        const int h = image.height();
        const qsizetype raw = qsizetype(w) * h * 4;
        const qsizetype start = m_bytes.size();
        // Room for the raw pixels is made up front, and runs are only kept while they use less, so
        // they never outgrow it. A 64x64 tile of one colour needs 16384 raw bytes but a single
        // 8-byte run, a 13-byte block in all.
        m_bytes.resize(start + 5 + raw);
        uchar* const begin = reinterpret_cast<uchar*>(m_bytes.data()) + start + 5;
        qsizetype used = 0;
        bool fits = true;
        quint32 count = 0;
        QRgb colour = 0;
        // Each run ends the one before it; false once the runs would not be shorter.
        const auto putRun = [&] {
            if (used + 8 > raw)
                return fits = false;
            qToLittleEndian(count, begin + used);
            qToLittleEndian(quint32(colour), begin + used + 4);
            used += 8;
            return true;
        };
        for (int y = 0; y < h && fits; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (count > 0 && line[x] == colour) {
                    ++count;
                    continue;
                }
                // A refusal leaves this row, and the outer loop's test of fits ends the rest.
                if (count > 0 && !putRun())
                    break;
                colour = line[x];
                count = 1;
            }
            // Runs longer than the rows so far: a photo's pixels, raw at once.
            if (used > qsizetype(y + 1) * w * 4)
                fits = false;
        }
        // The run still open at the end is written here; count is only 0 for an empty image.
        if (fits && count > 0)
            putRun();
        quint8 kind = Runs;
        if (!fits) {
            kind = Raw;
            // Copied one row at a time, because each row is addressed through its own scanline.
            for (int y = 0; y < h; ++y)
                std::memcpy(begin + qsizetype(y) * w * 4, image.constScanLine(y), size_t(w) * 4);
            used = raw;
        }
        m_bytes[start] = char(kind);
        u32At(start + 1, quint32(used));
        // Shrinks the record to the block actually used.
        m_bytes.resize(start + 5 + used);
    }

private:
    template <class T>
    void put(T v)
    {
        m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray& m_bytes;
};

// Reads a record's payload; every read checks that it stays inside.
class In {
public:
    In(const uchar* data, qsizetype size) : m_p(data), m_end(data + size) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    // Once one read fails, every later read returns 0 and ok() stays false.
    quint8 u8() { return take(1) ? m_p[-1] : 0; }
    quint32 u32() { return take(4) ? qFromLittleEndian<quint32>(m_p - 4) : 0; }
    quint64 u64() { return take(8) ? qFromLittleEndian<quint64>(m_p - 8) : 0; }

    // An image of this size from its pixels; null when they do not fit it.
    QImage pixels(int w, int h)
    {
        const quint8 kind = u8();
        const quint32 bytes = u32();
        // The block's start is kept before take(), which bounds-checks the whole block.
        const uchar* data = m_p;
        if (!take(bytes) || w <= 0 || h <= 0)
            return fail();
        QImage image(w, h, QImage::Format_RGB32);
        if (image.isNull())
            return fail();
        const qsizetype raw = qsizetype(w) * h * 4;
        if (kind == Raw) {
            if (qsizetype(bytes) != raw)
                return fail();
            for (int y = 0; y < h; ++y)
                std::memcpy(image.scanLine(y), data + qsizetype(y) * w * 4, size_t(w) * 4);
            return image;
        }
        if (kind != Runs || bytes % 8 != 0)
            return fail();
        qsizetype left = qsizetype(w) * h;
        int x = 0;
        int y = 0;
        for (const uchar* run = data; run < data + bytes; run += 8) {
            // A run of 0 or one past the pixels left fails, so runs can never write outside the
            // image.
            qsizetype count = qFromLittleEndian<quint32>(run);
            const QRgb colour = qFromLittleEndian<quint32>(run + 4);
            if (count == 0 || count > left)
                return fail();
            left -= count;
            // Row by row: a tile's lines may lie apart in its image.
            while (count > 0) {
                // A run is split at the end of a row: with w 64, x 60 and count 10, four pixels
                // finish this row and six start the next.
                const int here = int(std::min<qsizetype>(count, w - x));
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
                std::fill(line, line + here, colour);
                count -= here;
                x += here;
                if (x == w) {
                    x = 0;
                    ++y;
                }
            }
        }
        // The runs must cover every pixel, none left unset.
        if (left != 0)
            return fail();
        return image;
    }

private:
    bool take(qsizetype n)
    {
        if (!m_ok || m_end - m_p < n) {
            m_ok = false;
            return false;
        }
        m_p += n;
        return true;
    }
    QImage fail()
    {
        m_ok = false;
        return {};
    }

    const uchar* m_p;
    const uchar* m_end;
    bool m_ok = true;
};

bool sameImage(const QImage& a, const QImage& b)
{
    // Equal cache keys mean the same image data, so nothing needs comparing.
    if (a.cacheKey() == b.cacheKey())
        return true;
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    const size_t bytes = size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

int tilesAcross(int side, int tileSize)
{
    // Rounds up: 100 pixels in tiles of 64 take 2; a tile size of 0 gives 0.
    return tileSize > 0 ? (side + tileSize - 1) / tileSize : 0;
}

QSize tileAt(QSize size, int tileSize, int column, int row)
{
    // Edge tiles are clipped: width 100, tile 64, column 1 gives a tile 36 wide.
    return QSize(std::min(tileSize, size.width() - column * tileSize), std::min(tileSize, size.height() - row * tileSize));
}

} // namespace

Base Base::of(const Picture& picture)
{
    return {picture.size(), picture.tileSize(), picture.columns(), picture.tileIds(), picture.beyond()};
}

bool record(QByteArray& bytes, const Picture& next, const Base& base, bool whole, quint64 sequence)
{
    const QSize size = next.size();
    const int tileSize = next.tileSize();
    const int columns = next.columns();
    const auto& tiles = next.tiles();
    // Tiles are compared where they lie on the same grid.
    const bool sameGrid = !whole && base.tileSize == tileSize;
    const int baseColumns = sameGrid ? base.columns : 0;
    const int baseRows = sameGrid && baseColumns > 0 ? int(base.ids.size()) / baseColumns : 0;
    const std::vector<quint64>& ids = next.tileIds();
    const QImage& beyond = next.beyond();
    quint8 beyondKind = beyond.isNull() ? BeyondNone : BeyondImage;
    if (!whole) {
        const QImage& before = base.beyond;
        if (beyond.isNull() ? before.isNull() : sameImage(beyond, before))
            beyondKind = BeyondAsBefore;
    }

    // The changed tiles first, so that the record is allocated once.
    std::vector<std::size_t> changed;
    // 64 covers the fixed fields; each tile adds 9 (its index plus its block header) and its raw
    // pixels, the most a block can take.
    qsizetype most = 64;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int column = int(i % std::size_t(columns));
        const int row = int(i / std::size_t(columns));
        // Tiles are matched by column and row, not by index, because the column count may differ
        // from the base's.
        if (column < baseColumns && row < baseRows && i < ids.size()
            && ids[i] == base.ids[std::size_t(row * baseColumns + column)])
            continue;
        changed.push_back(i);
        most += 9 + qsizetype(tiles[i].width()) * tiles[i].height() * 4;
    }
    // Emptied without freeing, so the writer's buffer is reused for the next record.
    bytes.resize(0);
    // Nothing changed, so no record is written and bytes stay empty.
    if (!whole && changed.empty() && beyondKind == BeyondAsBefore && size == base.size)
        return false;
    if (beyondKind == BeyondImage)
        most += 13 + qsizetype(beyond.width()) * beyond.height() * 4;
    bytes.reserve(most);
    Out out(bytes);
    out.u32(0); // length and checksum, once known
    out.u32(0);
    out.u64(sequence);
    out.u32(quint32(size.width()));
    out.u32(quint32(size.height()));
    out.u32(quint32(tileSize));
    out.u8(whole ? 1 : 0);
    out.u8(beyondKind);
    if (beyondKind == BeyondImage) {
        // Pixels are written as RGB32 so that each one is 4 bytes; a tile already in that format
        // is not converted.
        const QImage rgb = beyond.convertToFormat(QImage::Format_RGB32);
        out.u32(quint32(rgb.width()));
        out.u32(quint32(rgb.height()));
        out.pixels(rgb);
    }
    out.u32(quint32(changed.size()));
    for (const std::size_t i : changed) {
        out.u32(quint32(i));
        const QImage& tile = tiles[i];
        out.pixels(tile.format() == QImage::Format_RGB32 ? tile : tile.convertToFormat(QImage::Format_RGB32));
    }
    const qsizetype payload = bytes.size() - RecordHeader;
    out.u32At(0, quint32(payload));
    // The checksum covers the payload from the sequence on, not the header.
    out.u32At(4, checksum(reinterpret_cast<const uchar*>(bytes.constData()) + RecordHeader, payload));
    return true;
}

State State::fromCopy(const QImage& image, QSize size, quint64 sequence)
{
    State s;
    // A null copy gives an invalid State, which only a whole record can start.
    if (image.isNull())
        return s;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    s.m_valid = true;
    s.m_sequence = sequence;
    // Never larger than the image: a size of 200x100 with a 150x100 image becomes 150x100, in 3
    // columns and 2 rows.
    s.m_size = size.boundedTo(rgb.size());
    s.m_tileSize = 64;
    s.m_columns = tilesAcross(s.m_size.width(), s.m_tileSize);
    const int rows = tilesAcross(s.m_size.height(), s.m_tileSize);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < s.m_columns; ++column)
            s.m_tiles.push_back(rgb.copy(QRect(QPoint(column, row) * s.m_tileSize,
                                               tileAt(s.m_size, s.m_tileSize, column, row))));
    // Tiles take precedence where the two overlap: the whole image will do.
    if (rgb.size() != s.m_size)
        s.m_beyond = rgb;
    return s;
}

Picture State::picture() const
{
    return Picture::fromTiles(m_size, m_tileSize, m_tiles, m_beyond);
}

int State::replay(const QByteArray& journal)
{
    // Without the magic bytes at its start, the data is not treated as a journal and nothing is
    // applied.
    if (journal.size() < MagicSize || std::memcmp(journal.constData(), Magic, MagicSize) != 0)
        return 0;
    const uchar* data = reinterpret_cast<const uchar*>(journal.constData());
    qsizetype at = MagicSize;
    int applied = 0;
    while (journal.size() - at >= RecordHeader) {
        const qsizetype length = qFromLittleEndian<quint32>(data + at);
        const quint32 sum = qFromLittleEndian<quint32>(data + at + 4);
        const uchar* payload = data + at + RecordHeader;
        // Stops at the first torn or corrupt record, such as a write cut short; MinPayload also
        // makes the byte at WholeAt readable.
        if (length < MinPayload || journal.size() - at - RecordHeader < length || checksum(payload, length) != sum)
            break;
        const quint64 sequence = qFromLittleEndian<quint64>(payload);
        const bool whole = payload[WholeAt] == 1;
        // The offset moves on before the sequence checks, so a skipped record still steps past its
        // bytes.
        at += RecordHeader + length;
        if (m_valid && sequence <= m_sequence)
            continue; // the copy holds it already
        if (!whole && !(m_valid && sequence == m_sequence + 1))
            break; // a record in between is missing
        // A record that fails to apply ends the replay, and the state stays as it was before that
        // record.
        if (!apply(payload, length))
            break;
        ++applied;
    }
    return applied;
}

bool State::apply(const uchar* payload, qsizetype length)
{
    // Everything is read into locals first, so a record that fails leaves the state untouched.
    In in(payload, length);
    const quint64 sequence = in.u64();
    const int w = int(std::min<quint32>(in.u32(), MaxSide));
    const int h = int(std::min<quint32>(in.u32(), MaxSide));
    const int tileSize = int(std::min<quint32>(in.u32(), MaxSide));
    const bool whole = in.u8() == 1;
    const quint8 beyondKind = in.u8();
    QImage beyond = m_beyond;
    if (beyondKind == BeyondNone) {
        beyond = QImage();
    } else if (beyondKind == BeyondImage) {
        const int bw = int(std::min<quint32>(in.u32(), MaxSide));
        const int bh = int(std::min<quint32>(in.u32(), MaxSide));
        beyond = in.pixels(bw, bh);
    } else if (beyondKind != BeyondAsBefore || whole) {
        return false;
    }
    const QSize size(w, h);
    // An empty size may come with tile size 0; it has no cells, so any tile index in it fails.
    if (!in.ok() || (!size.isEmpty() && tileSize <= 0))
        return false;
    const int columns = size.isEmpty() ? 0 : tilesAcross(w, tileSize);
    const int rows = size.isEmpty() ? 0 : tilesAcross(h, tileSize);
    const std::size_t cells = std::size_t(columns) * std::size_t(rows);
    // The record's tiles, all read before anything changes.
    std::vector<std::pair<std::size_t, QImage>> changed;
    const quint32 count = in.u32();
    for (quint32 i = 0; i < count && in.ok(); ++i) {
        const quint32 index = in.u32();
        if (!in.ok() || index >= cells)
            return false;
        // The tile's size follows from its index, and its pixels must fill exactly that size.
        const QSize t = tileAt(size, tileSize, int(index % quint32(columns)), int(index / quint32(columns)));
        QImage tile = in.pixels(t.width(), t.height());
        if (tile.isNull())
            return false;
        changed.emplace_back(index, std::move(tile));
    }
    // Bytes left after the last tile make the record invalid.
    if (!in.ok() || !in.atEnd())
        return false;

    // Same grid: the changed tiles replace their cells in place.
    if (!whole && size == m_size && tileSize == m_tileSize) {
        for (auto& [index, tile] : changed)
            m_tiles[index] = std::move(tile);
    } else {
        std::vector<QImage> tiles(cells);
        // Tiles of the picture before that lie where they did, at their size.
        if (!whole && m_tileSize == tileSize) {
            const int oldRows = tilesAcross(m_size.height(), m_tileSize);
            for (int row = 0; row < std::min(rows, oldRows); ++row)
                for (int column = 0; column < std::min(columns, m_columns); ++column) {
                    const QImage& old = m_tiles[std::size_t(row * m_columns + column)];
                    if (old.size() == tileAt(size, tileSize, column, row))
                        tiles[std::size_t(row * columns + column)] = old;
                }
        }
        for (auto& [index, tile] : changed)
            tiles[index] = std::move(tile);
        // Any cell still empty means the record was incomplete for this grid.
        if (!std::all_of(tiles.begin(), tiles.end(), [](const QImage& t) { return !t.isNull(); }))
            return false;
        m_size = size;
        m_tileSize = tileSize;
        m_columns = columns;
        m_tiles = std::move(tiles);
    }
    m_valid = true;
    m_sequence = sequence;
    m_beyond = std::move(beyond);
    return true;
}

} // namespace journal

namespace {
// A record buffer whose capacity grows past 4 MiB is freed after it is written, not kept for the
// next record.
constexpr qsizetype KeptRecordBytes = 4 * 1024 * 1024;
} // namespace

JournalWriter::JournalWriter(QString path)
    : m_path(std::move(path))
{
}

JournalWriter::~JournalWriter()
{
    close();
}

void JournalWriter::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool JournalWriter::fail(int error)
{
    // Puts the system error into words for the journal's path.
    return fail(AppError::fromSystem(error, m_path).description());
}

bool JournalWriter::fail(const QString& why)
{
    m_error = why;
    close();
    // What is in the file is unknown now: only a new copy starts it again.
    m_hasBase = false;
    m_base = {};
    m_records.clear();
    return false;
}

bool JournalWriter::writeAll(const QByteArray& bytes)
{
    // Loops over partial writes and retries after EINTR; m_size follows the file's end so that
    // record offsets stay right.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes is reported as a full disk.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
        m_size += n;
    }
    return true;
}

bool JournalWriter::stillInPlace() const
{
    struct stat there {};
    // The path must still name the file that was opened; a file deleted or replaced there makes
    // this false.
    return ::stat(QFile::encodeName(m_path).constData(), &there) == 0 && there.st_dev == m_device
        && there.st_ino == m_inode;
}

bool JournalWriter::open(int flags)
{
    close();
    // O_APPEND puts every write at the end; mode 0600 only applies when the file is created.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | flags, 0600);
    struct stat own {};
    if (m_fd < 0 || ::fstat(m_fd, &own) != 0)
        return false;
    m_device = own.st_dev;
    m_inode = own.st_ino;
    // Offsets continue from wherever the existing file ends.
    m_size = own.st_size;
    return true;
}

bool JournalWriter::append(const Picture& picture)
{
    const bool whole = !m_hasBase;
    const quint64 sequence = m_sequence + 1;
    if (!journal::record(m_record, picture, m_base, whole, sequence)) {
        // No record was needed: only the base moves on, and nothing is written.
        m_base = journal::Base::of(picture);
        return true;
    }
    const QByteArray& bytes = m_record;
    if (whole) {
        // A new journal: nothing before it to keep. A new file too, so that
        // a reader of the old one never finds it cut under its feet.
        ::unlink(QFile::encodeName(m_path).constData());
        // O_EXCL after the unlink: the new journal must be a file made here.
        if (!open(O_CREAT | O_EXCL))
            return fail(errno);
        m_records.clear();
        if (!writeAll(QByteArray(journal::Magic, journal::MagicSize)))
            return fail(errno);
    } else if (m_fd < 0 || !stillInPlace()) {
        return fail(m_fd < 0 ? EBADF : ENOENT);
    }
    // The record's start in the file, which restart uses to find what to keep.
    const qint64 offset = m_size;
    if (!writeAll(bytes))
        return fail(errno);
    m_records.emplace_back(sequence, offset);
    // A stroke's record is kept in memory for the next; a whole picture's is not.
    if (m_record.capacity() > KeptRecordBytes)
        m_record = QByteArray();
    // The sequence and base move on only after the write succeeded.
    m_sequence = sequence;
    m_base = journal::Base::of(picture);
    m_hasBase = true;
    m_unsynced = true;
    return true;
}

bool JournalWriter::restart(quint64 sequence)
{
    if (m_fd < 0 || !m_hasBase)
        return fail(EBADF);
    // The records after the copy's, as they are in the file.
    const auto first = std::find_if(m_records.begin(), m_records.end(),
                                    [sequence](const auto& r) { return r.first > sequence; });
    // With no records after the copy's sequence, the tail is empty and only the magic bytes
    // remain.
    const qint64 from = first == m_records.end() ? m_size : first->second;
    QByteArray tail;
    {
        QFile old(m_path);
        if (!old.open(QIODevice::ReadOnly) || !old.seek(from))
            return fail(ENOENT);
        // Reads up to m_size, the end this writer knows of.
        tail = old.read(m_size - from);
        if (tail.size() != m_size - from)
            return fail(EIO);
    }
    try {
        replaceFile(m_path, [&tail](QIODevice& file) {
            return file.write(journal::Magic, journal::MagicSize) == journal::MagicSize
                && file.write(tail) == tail.size();
        });
    } catch (const AppError& error) {
        return fail(error.description());
    }
    // Without O_CREAT, the file that replaceFile wrote must already be there.
    if (!open(0))
        return fail(errno);
    std::vector<std::pair<quint64, qint64>> kept;
    // Offsets are rebased: with the kept records starting at 100 and 250, they become MagicSize
    // and 150 + MagicSize.
    for (auto r = first; r != m_records.end(); ++r)
        kept.emplace_back(r->first, r->second - from + journal::MagicSize);
    m_records = std::move(kept);
    m_unsynced = false;
    return true;
}

bool JournalWriter::restart(const Picture& picture, quint64 sequence)
{
    close();
    try {
        replaceFile(m_path, [](QIODevice& file) {
            return file.write(journal::Magic, journal::MagicSize) == journal::MagicSize;
        });
    } catch (const AppError& error) {
        return fail(error.description());
    }
    if (!open(0))
        return fail(errno);
    // The journal now starts empty after the given picture, so the next append is measured against
    // it rather than written whole.
    m_records.clear();
    m_base = journal::Base::of(picture);
    m_hasBase = true;
    m_sequence = sequence;
    m_unsynced = false;
    return true;
}

void JournalWriter::remove()
{
    close();
    QFile::remove(m_path);
    // The sequence is kept, so the next whole record continues the count.
    m_hasBase = false;
    m_base = {};
    m_records.clear();
    m_size = 0;
    m_unsynced = false;
}

bool JournalWriter::sync()
{
    if (m_fd < 0 || !m_unsynced)
        return true;
    // The flag is cleared first, and a failure goes through fail, which drops the base.
    m_unsynced = false;
    if (::fdatasync(m_fd) != 0)
        return fail(errno);
    return true;
}

} // namespace pictra

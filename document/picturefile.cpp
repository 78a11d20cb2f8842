#include "document/picturefile.h"

#include "document/bmpreader.h"
#include "document/bytes.h"
#include "document/pngreader.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictra {

namespace {

AppError fileError(AppError::Number number, const QString& path)
{
    return AppError(number, QStringLiteral("%1: %2").arg(AppError::describe(number), path));
}

// A JPEG is complete when its segments lead to the end-of-image marker;
// whatever follows (a phone's motion photo appends a video) is not read. A
// cut one has no such marker, and Qt would fill its missing part with grey.
bool jpegComplete(QIODevice& file)
{
    file.seek(0);
    Bytes in(file);
    quint8 code = 0;
    for (;;) {
        // Scan data between markers stuffs every 0xFF it holds, so the next
        // 0xFF starts a marker; any other byte is skipped, as the decoder does.
        if (!in.toNext('\xFF') || !in.next(code))
            return false;
        do {
            if (!in.next(code))
                return false;
        } while (code == 0xFF); // fill bytes
        constexpr quint8 EndOfImage = 0xD9;
        if (code == EndOfImage)
            return true;
        // A stuffed zero, the restart markers, the start of image and TEM stand alone.
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            continue;
        // Every other segment says its length, so nothing inside it (an
        // embedded thumbnail's own markers) is taken for the picture's.
        quint8 high = 0;
        quint8 low = 0;
        if (!in.next(high) || !in.next(low))
            return false;
        const int length = high << 8 | low;
        if (length < 2 || !in.skip(length - 2))
            return false;
    }
}

// PBM, PGM and PPM files say their size in a text header, and their
// samples take at least so many bytes after it: a file too short for its
// claim is refused before any picture is made for it. Returns whether the
// file at the device holds what its header claims.
bool netpbmHoldsItsClaim(QIODevice& device)
{
    device.seek(0);
    Bytes in(device);
    qint64 at = 0; // bytes read so far
    quint8 c = 0;
    const auto next = [&] { return in.next(c) ? (++at, true) : false; };
    if (!next() || c != 'P' || !next() || c < '1' || c > '6')
        return false;
    const int kind = c - '0';
    // A number after whitespace and comments, with the one byte that ends it.
    const auto number = [&]() -> qint64 {
        do {
            if (!next())
                return -1;
            if (c == '#')
                while (c != '\n' && c != '\r')
                    if (!next())
                        return -1;
        } while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v');
        qint64 value = 0;
        while (c >= '0' && c <= '9') {
            value = std::min<qint64>(value * 10 + (c - '0'), qint64(1) << 24);
            if (!next())
                return -1;
        }
        return value;
    };
    const qint64 width = number();
    const qint64 height = number();
    const qint64 most = kind == 1 || kind == 4 ? 1 : number();
    if (width < 0 || height < 0 || most < 0)
        return false;
    const qint64 samples = width * height * (kind == 3 || kind == 6 ? 3 : 1);
    const qint64 sampleBytes = most > 255 ? 2 : 1;
    qint64 least = 0;
    if (kind == 1)
        least = samples; // a digit each
    else if (kind == 2 || kind == 3)
        least = std::max<qint64>(0, 2 * samples - 1); // numbers apart
    else if (kind == 4)
        least = (width + 7) / 8 * height; // a bit each, rows whole bytes
    else
        least = samples * sampleBytes;
    return device.size() - at >= least;
}

// Qt reads uncompressed true-colour TGA files only, a pixel at a time from
// after the header, the image ID and any colour map up to the footer that
// marks the format, and makes up every pixel the file lacks: one too short
// for its claim is refused before any picture is made for it.
bool tgaHoldsItsClaim(QIODevice& device)
{
    device.seek(0);
    const QByteArray header = device.read(18);
    if (header.size() < 18)
        return false;
    const auto byte = [&header](int i) { return qint64(quint8(header.at(i))); };
    const qint64 idLength = byte(0);
    const bool colourMap = byte(1) == 1;
    const qint64 mapEntries = byte(5) | byte(6) << 8;
    const qint64 mapEntryBytes = (byte(7) + 7) / 8;
    const qint64 width = byte(12) | byte(13) << 8;
    const qint64 height = byte(14) | byte(15) << 8;
    const qint64 pixelBytes = (byte(16) + 7) / 8;
    constexpr qint64 Footer = 26;
    const qint64 least = 18 + idLength + (colourMap ? mapEntries * mapEntryBytes : 0) + width * height * pixelBytes + Footer;
    return device.size() >= least;
}

// The most bytes a picture of at most MaxPictureSide pixels a side can
// need: eight a pixel uncompressed (16-bit red, green, blue and alpha, the
// widest pixels Open reads) and room for what else a file carries. A larger
// file is refused before any of it is read.
constexpr qint64 MostPictureFileBytes = qint64(MaxPictureSide) * MaxPictureSide * 8 + (qint64(64) << 20);

// Writes to a file descriptor and keeps the system's error number when a
// write fails, for the error box to say what happened.
class Descriptor : public QIODevice {
public:
    explicit Descriptor(int fd) : m_fd(fd) { QIODevice::open(WriteOnly | Unbuffered); }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        for (qint64 done = 0; done < size;) {
            const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failure = written < 0 ? errno : ENOSPC;
                return -1;
            }
            done += written;
        }
        return size;
    }

private:
    int m_fd;
    int m_failure = 0;
};

// The formats Qt reads: the top left `part` of the picture, turned upright
// as the file says.
QImage readWithQt(QIODevice& device, const QString& path, QSize part)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw fileError(AppError::InvalidPicture, path);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // A phone's photo says how the phone was held: it is shown upright.
    reader.setAutoTransform(true);
    const QImageIOHandler::Transformations turn = reader.transformation();
    if (!size.isValid() || size.isEmpty() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        throw fileError(AppError::InvalidPicture, path);
    checkPictureFits(size.boundedTo(part.expandedTo(part.transposed())), path);
    const qint64 at = device.pos();
    if (format == "jpeg" && !jpegComplete(device))
        throw fileError(AppError::InvalidPicture, path);
    const bool netpbm = format.startsWith("pbm") || format.startsWith("pgm") || format.startsWith("ppm");
    if (netpbm && !netpbmHoldsItsClaim(device))
        throw fileError(AppError::InvalidPicture, path);
    if (format == "tga" && !tgaHoldsItsClaim(device))
        throw fileError(AppError::InvalidPicture, path);
    device.seek(at);

    // Only what the surface shows is read where the format allows it. The
    // reader clips before it turns the picture: a turned one is read whole
    // and the upright picture cut.
    const QSize upright = turn & QImageIOHandler::TransformationRotate90 ? size.transposed() : size;
    const QRect shown(QPoint(0, 0), upright.boundedTo(part));
    const bool clips = turn == QImageIOHandler::TransformationNone && reader.supportsOption(QImageIOHandler::ClipRect);
    if (clips)
        reader.setClipRect(shown);
    // Qt's default limit refuses large real pictures; allow what this one
    // needs (decoded at four bytes a pixel), no more.
    const QSize decoded = clips ? shown.size() : size;
    const qint64 megabytes = qint64(decoded.width()) * decoded.height() * 4 / (1024 * 1024) + 1;
    reader.setAllocationLimit(int(std::max<qint64>(megabytes, QImageReader::allocationLimit())));

    // A reader that takes the picture it is given (Qt's JPEG reader does)
    // writes into one that starts blank, so that whatever it may leave
    // unwritten is never memory's old contents.
    QImage image;
    const QImage::Format pixels = reader.imageFormat();
    if (pixels != QImage::Format_Invalid && pixels != QImage::Format_Mono && pixels != QImage::Format_MonoLSB
        && pixels != QImage::Format_Indexed8) {
        image = QImage(decoded, pixels);
        image.fill(image.hasAlphaChannel() ? Qt::transparent : Qt::white);
    }
    if (!reader.read(&image))
        throw AppError(AppError::InvalidPicture,
                       QStringLiteral("%1: %2 (%3)").arg(AppError::describe(AppError::InvalidPicture), path,
                                                           reader.errorString()));
    if (image.size() != shown.size())
        image = image.copy(shown);
    return image;
}

// The file as the readers see it, counting what they read and failing
// their next read once the read is cancelled.
class WatchedFile : public QIODevice {
public:
    WatchedFile(QIODevice& file, ReadProgress& progress) : m_file(file), m_progress(progress)
    {
        m_progress.total = file.size();
        QIODevice::open(ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(pos); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        if (m_progress.cancelled)
            return -1;
        const qint64 read = m_file.read(data, size);
        m_progress.done = m_file.pos();
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_file;
    ReadProgress& m_progress;
};

// The picture's size where its header gives it at a fixed place, as for
// bitmaps and PNG files; empty otherwise.
QSize claimedSize(const QByteArray& start)
{
    const auto byte = [&start](int i) { return quint32(quint8(start.at(i))); };
    if (looksLikePng(start) && start.size() >= 24)
        return QSize(int(std::min<quint32>(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 1u << 30)),
                     int(std::min<quint32>(byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23), 1u << 30)));
    if (looksLikeBitmap(start) && start.size() >= 26) {
        const quint32 header = byte(14) | byte(15) << 8 | byte(16) << 16 | byte(17) << 24;
        if (header == 12)
            return QSize(int(byte(18) | byte(19) << 8), int(byte(20) | byte(21) << 8));
        const qint32 width = qint32(byte(18) | byte(19) << 8 | byte(20) << 16 | byte(21) << 24);
        const qint32 height = qint32(byte(22) | byte(23) << 8 | byte(24) << 16 | byte(25) << 24);
        return QSize(int(std::min<qint64>(std::abs(qint64(width)), 1 << 30)),
                     int(std::min<qint64>(std::abs(qint64(height)), 1 << 30)));
    }
    return {};
}

// What the system can give without taking memory from elsewhere, in bytes;
// -1 when it does not say.
qint64 availableMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine())
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').constFirst().toLongLong() * 1024;
    return -1;
}

} // namespace

void checkPictureFits(QSize pixels, const QString& path)
{
    const qint64 available = availableMemory();
    if (available >= 0 && qint64(pixels.width()) * pixels.height() * 4 * 3 > available)
        throw fileError(AppError::OutOfMemory, path);
}

QImage readPicture(const QString& path, QSize shown)
{
    return readPicture(path, shown, nullptr);
}

QImage readPicture(const QString& path, QSize shown, ReadProgress* progress)
{
    if (path.isEmpty())
        throw fileError(AppError::FileNotFound, path);
    // Opened without waiting: a named pipe waits for a writer, forever if
    // none comes. (A regular file's reads do not heed the flag.)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AppError::fromSystem(errno, path);
    // Only a regular file holds a picture to the end: a pipe, a socket or a
    // device may never end, and a folder holds none.
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw fileError(AppError::PathFileAccess, path);
    }
    if (!progress)
        return readPicture(file, path, shown);
    WatchedFile watched(file, *progress);
    return readPicture(watched, path, shown);
}

QImage readPicture(QIODevice& device, const QString& path, QSize shown)
{
    if (!device.isSequential() && device.size() > MostPictureFileBytes)
        throw fileError(AppError::InvalidPicture, path);
    // Bitmaps and PNG files are read by readers of the program's own, which
    // show exactly what the file holds; other formats by Qt's.
    const QByteArray start = device.peek(26);
    const QSize part = shown.expandedTo(QSize(1, 1));
    // Refused before anything is allocated for it.
    if (const QSize claimed = claimedSize(start); !claimed.isEmpty())
        checkPictureFits(claimed.boundedTo(part), path);
    QImage image;
    if (looksLikeBitmap(start) || looksLikePng(start)) {
        image = looksLikePng(start) ? readPng(device, part) : readBitmap(device, part);
        if (image.isNull())
            throw fileError(AppError::InvalidPicture, path);
    } else {
        image = readWithQt(device, path, part);
    }
    if (shown.isEmpty())
        return {};
    return image;
}

void openPicture(Editor& editor, const QString& path)
{
    editor.bringPicture(readPicture(path, WholePicture));
}

void openPicture(Editor& editor, QIODevice& device, const QString& path)
{
    editor.bringPicture(readPicture(device, path, WholePicture));
}

void replaceFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    // Through a link, the new file replaces the file the link names.
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
    struct stat old {};
    const bool replaces = ::stat(target.constData(), &old) == 0;
    // A file the user may not write is not replaced behind its back.
    if (replaces && S_ISREG(old.st_mode) && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw AppError::fromSystem(errno, path);

    // Written beside the old file under a name of its own, which takes the
    // old one's place only once it is complete on disk.
    const QString folder = QFileInfo(QFile::decodeName(target)).absolutePath();
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary = QFile::encodeName(QStringLiteral("%1/.pictra-%2.tmp")
                                          .arg(folder)
                                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throw AppError::fromSystem(errno, path);
    }
    int failure = 0;
    if (replaces && ::fchmod(fd, old.st_mode & 07777) != 0)
        failure = errno;
    if (failure == 0) {
        Descriptor file(fd);
        if (!write(file))
            failure = file.failure() != 0 ? file.failure() : EIO;
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        throw AppError::fromSystem(failure, path);
    }
}

void writeBitmap(const QImage& image, const QString& path)
{
    if (image.isNull())
        throw fileError(AppError::InvalidPicture, path);
    replaceFile(path, [&image](QIODevice& file) {
        QImageWriter writer(&file, "bmp");
        return writer.write(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32));
    });
}

} // namespace pictra

#include "document/picturefile.h"
#include "test_util.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace pictra;

namespace {
quint32 le32(const QByteArray& b, int at)
{
    return quint8(b[at]) | quint8(b[at + 1]) << 8 | quint8(b[at + 2]) << 16 | quint32(quint8(b[at + 3])) << 24;
}

// A picture with a different colour in each corner, so flips and shifts show.
QImage corners(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(w - 1, 0, qRgb(0, 255, 0));
    img.setPixel(0, h - 1, qRgb(0, 0, 255));
    img.setPixel(w - 1, h - 1, qRgb(10, 20, 30));
    return img;
}

class PictureFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};
} // namespace

TEST_F(PictureFiles, BitmapIs24BitsBottomUpWithPaddedRows)
{
    const QImage img = corners(5, 3); // 15 bytes a row, padded to 16
    writeBitmap(img, path("odd.bmp"));
    const QByteArray b = readAll(path("odd.bmp"));
    ASSERT_GE(b.size(), 54);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(le32(b, 2), quint32(b.size()));
    EXPECT_EQ(le32(b, 10), 54u);               // no palette
    EXPECT_EQ(le32(b, 14), 40u);               // information header
    EXPECT_EQ(qint32(le32(b, 18)), 5);
    EXPECT_EQ(qint32(le32(b, 22)), 3);         // positive: bottom-up
    EXPECT_EQ(quint8(b[28]) | quint8(b[29]) << 8, 24);
    EXPECT_EQ(le32(b, 30), 0u);                // uncompressed
    EXPECT_EQ(b.size(), 54 + 3 * 16);
    // The first stored row is the bottom one: blue at its left, in B, G, R order.
    EXPECT_EQ(b.mid(54, 3), QByteArray("\xff\x00\x00", 3));
    EXPECT_EQ(b.mid(54 + 12, 3), QByteArray("\x1e\x14\x0a", 3));
    // The last stored row is the top one: red at its left.
    EXPECT_EQ(b.mid(54 + 32, 3), QByteArray("\x00\x00\xff", 3));
    EXPECT_EQ(readPicture(path("odd.bmp"), QSize(100, 100)), img);
}

TEST_F(PictureFiles, ReadsByContentWhateverTheName)
{
    const QImage img = corners(20, 10);
    writeBitmap(img, path("dog.pictra"));
    EXPECT_EQ(readPicture(path("dog.pictra"), QSize(100, 100)), img);

    // A real JPEG named .jpg, and one named as if it were a bitmap.
    QImage flat(16, 16, QImage::Format_RGB32);
    flat.fill(qRgb(200, 40, 40));
    ASSERT_TRUE(writeAll(path("sky.jpg"), encoded(flat, "jpeg")));
    ASSERT_TRUE(writeAll(path("sky.bmp"), encoded(flat, "jpeg")));
    for (const char* name : {"sky.jpg", "sky.bmp"}) {
        const QImage read = readPicture(path(name), QSize(100, 100));
        ASSERT_EQ(read.size(), QSize(16, 16)) << name;
        const QRgb c = read.pixel(8, 8);
        EXPECT_NEAR(qRed(c), 200, 8) << name;
        EXPECT_NEAR(qGreen(c), 40, 8) << name;
    }
}

TEST_F(PictureFiles, ReadsOnlyWhatTheSurfaceShows)
{
    const QImage img = corners(300, 200);
    writeBitmap(img, path("big.bmp"));
    ASSERT_TRUE(writeAll(path("big.jpg"), encoded(img, "jpeg")));
    for (const char* name : {"big.bmp", "big.jpg"}) {
        const QImage read = readPicture(path(name), QSize(120, 50));
        EXPECT_EQ(read.size(), QSize(120, 50)) << name;
    }
    EXPECT_EQ(readPicture(path("big.bmp"), QSize(120, 50)).pixel(0, 0), qRgb(255, 0, 0));
}

namespace {
// A bottom-up bitmap stored top down: the rows in the other order and a
// negative height saying so.
QByteArray topDown(const QByteArray& bmp)
{
    const qint32 height = qint32(le32(bmp, 22));
    const int rowBytes = (qint32(le32(bmp, 18)) * 3 + 3) / 4 * 4;
    const int offset = int(le32(bmp, 10));
    QByteArray flipped = bmp;
    for (int row = 0; row < height; ++row)
        flipped.replace(offset + row * rowBytes, rowBytes, bmp.mid(offset + (height - 1 - row) * rowBytes, rowBytes));
    const quint32 negative = quint32(-height);
    for (int i = 0; i < 4; ++i)
        flipped[22 + i] = char(negative >> (8 * i));
    return flipped;
}

// The JPEG with a segment put right after its start-of-image marker.
QByteArray withSegment(const QByteArray& jpeg, char marker, const QByteArray& content)
{
    QByteArray segment("\xFF", 1);
    segment += marker;
    const int length = int(content.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += content;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The Exif segment a phone writes: a little-endian TIFF header and one
// directory entry, the orientation (a 16-bit value).
QByteArray exifOrientation(quint16 orientation)
{
    QByteArray exif("Exif\0\0II\x2A\0\x08\0\0\0", 14);
    exif += QByteArray("\x01\0", 2);                      // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // orientation, a short, one of it
    exif += char(orientation & 0xFF);
    exif += char(orientation >> 8);
    exif += QByteArray(2, '\0');
    exif += QByteArray(4, '\0'); // no next directory
    return exif;
}

} // namespace

TEST_F(PictureFiles, OpensWhatIsCompleteAndRefusesWhatIsMissingBrokenOrLying)
{
    const QSize shown(100, 100);
    writeBitmap(corners(40, 30), path("good.bmp"));
    const QByteArray bmp = readAll(path("good.bmp"));
    QByteArray huge = bmp; // claims 60000 x 60000 pixels
    for (int at : {18, 22}) {
        huge[at] = char(0x60);
        huge[at + 1] = char(0xEA);
        huge[at + 2] = 0;
        huge[at + 3] = 0;
    }
    QByteArray tall = bmp; // claims 16000 rows, has 30
    tall[22] = char(0x80);
    tall[23] = char(0x3E);
    QImage flat(64, 64, QImage::Format_RGB32);
    flat.fill(qRgb(0, 0, 255));
    const QByteArray jpeg = encoded(flat, "jpeg");

    // Taller than the surface shows: the top rows must be the ones shown.
    const QImage high = corners(40, 130);
    const QByteArray highBmp = encoded(high, "bmp");
    // Left half red, right half blue, a green corner at the top left: as
    // stored, 200 x 100; upright, turned a quarter clockwise, 100 x 200.
    QImage landscape(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            landscape.setPixel(x, y, x < 16 && y < 16 ? qRgb(0, 200, 0) : x < 100 ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
    const QByteArray photo = encoded(landscape, "jpeg");
    const QImage photoRead = QImage::fromData(photo).convertToFormat(QImage::Format_RGB32);
    // A motion photo's video after the end, with a byte pair that looks
    // like a scan start and no end marker after it.
    const QByteArray video = QByteArray("\0\0\0\x18" "ftypmp42\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11", 23)
                             + QByteArray(4000, '\x5A');

    const QImage refused;
    enum Fixture { Bytes, Pipe, Sparse };
    const struct {
        const char* name;
        QByteArray bytes; // nothing written when null
        int error;
        QImage read = {}; // what opening it gives when it opens
        Fixture fixture = Bytes;
    } cases[] = {
        {"missing.bmp", QByteArray(), 53},
        {"text.jpg", "this is not a picture\n", 481},
        {"empty.bmp", QByteArray(""), 481},
        {"cut.bmp", bmp.left(bmp.size() / 2), 481},
        {"header-only.bmp", bmp.left(54), 481},
        {"huge.bmp", huge, 481},
        {"tall.bmp", tall, 481},
        {"cut.jpg", jpeg.left(jpeg.size() * 2 / 3), 481},
        // Found by fuzzing: a header Qt reads as 12593 x 12577 pixels in 35 bytes.
        {"odd-header.bmp", QByteArray::fromBase64("Qk2SAAAAAAAAGgAAAAwAAAAHMTEhMQEAGAAHJEHTK2Sb2PU="), 481},
        // A whole JPEG in a comment before the picture's scan: its end is not the picture's.
        {"cut-after-a-comment.jpg", withSegment(jpeg, '\xFE', jpeg).chopped(10), 481},
        {"pipe.bmp", QByteArray(), 75, refused, Pipe},
        {"top-down.bmp", topDown(highBmp), 0, high.copy(0, 0, 40, 100)},
        {"motion-photo.jpg", photo + video, 0, photoRead.copy(0, 0, 100, 100)},
        {"portrait.jpg", withSegment(photo, '\xE1', exifOrientation(6)), 0,
         photoRead.transformed(QTransform().rotate(90)).copy(0, 0, 100, 100)},
        // Starts as a JPEG, and is 40 GiB (sparse): more than any picture can need.
        {"sparse.jpg", jpeg, 481, refused, Sparse},
    };
    for (const auto& c : cases) {
        const QString p = path(QString::fromLatin1(c.name));
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(writeAll(p, c.bytes));
        }
        std::optional<Fifo> pipe;
        if (c.fixture == Pipe)
            pipe.emplace(p);
        if (c.fixture == Sparse) {
            ASSERT_TRUE(QFile(p).resize(qint64(40) << 30));
        }
        QImage read;
        EXPECT_EQ(errorOf([&] { read = readPicture(p, shown); }), c.error) << c.name;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), c.read) << c.name;
    }
    // A folder and a device hold no picture.
    for (const QString& p : {dir.path(), QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(errorOf([&] { readPicture(p, shown); }), 75) << p.toStdString();
    }
    EXPECT_EQ(errorOf([&] { readPicture(QString(), shown); }), 53);
}

TEST_F(PictureFiles, AFailedSaveKeepsTheOldFile)
{
    writeBitmap(corners(8, 8), path("keep.bmp"));
    const QByteArray before = readAll(path("keep.bmp"));
    QDir(dir.path()).mkdir("locked");
    writeBitmap(corners(8, 8), path("locked/cat.jpg"));
    const QByteArray lockedBefore = readAll(path("locked/cat.jpg"));
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = QFileInfo(path("locked")).isWritable(); // root writes anyway

    const struct {
        QString target;
        bool fails;
    } cases[] = {
        {path("no/such/folder/cat.jpg"), true},
        {path(QString(300, u'x')), true}, // longer than a name may be
        {path("locked/cat.jpg"), !root},
    };
    for (const auto& c : cases) {
        std::string description;
        try {
            writeBitmap(corners(8, 8).mirrored(), c.target);
        } catch (const AppError& e) {
            description = e.description().toStdString();
        }
        EXPECT_EQ(!description.empty(), c.fails) << c.target.toStdString();
        if (c.fails) {
            EXPECT_NE(description.find(c.target.toStdString()), std::string::npos) << description;
        }
    }
    if (!root) {
        EXPECT_EQ(readAll(path("locked/cat.jpg")), lockedBefore);
    }
    EXPECT_EQ(readAll(path("keep.bmp")), before);
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

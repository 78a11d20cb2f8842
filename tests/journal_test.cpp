#include "document/journal.h"
#include "document/recovery.h"
#include "editor/surface.h"
#include "test_util.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>

// The recovery journal's records as a crash leaves them: cut short, damaged,
// or beside a picture file that was being written anew.

using namespace pictra;

namespace {

constexpr double Tw = 15;

void stroke(Surface& s, int y)
{
    s.setDrawWidth(7);
    s.setForeColor(Colour::rgb(200, 0, 0));
    s.setCurrent(10 * Tw, y * Tw);
    s.lineTo(250 * Tw, (y + 40) * Tw);
    s.flush();
}

// Pixels no run shortens: the tiles go raw.
void noise(Surface& s, QRect area)
{
    quint32 v = 12345;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = s.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            v = v * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (v >> 8);
        }
    }
    s.wrote(area);
    s.flush();
}

struct Change {
    const char* name;
    std::function<void(Surface&)> apply;
};

const Change Changes[] = {
    {"a stroke", [](Surface& s) { stroke(s, 120); }},
    {"raw pixels", [](Surface& s) { noise(s, QRect(70, 70, 40, 30)); }},
    {"a larger picture", [](Surface& s) { s.setSize(400 * Tw, 260 * Tw); stroke(s, 210); }},
    {"a smaller one, the rest kept beyond", [](Surface& s) { s.setSize(150 * Tw, 90 * Tw); }},
    {"a picture put in", [](Surface& s) {
         QImage blue(120, 80, QImage::Format_RGB32);
         blue.fill(qRgb(0, 0, 255));
         s.setPicture(blue);
     }},
    {"a new background", [](Surface& s) { s.setBackColor(Colour::rgb(0, 128, 0)); }},
};

// A journal of a first stroke and then the change; the offset where the
// change's record starts, and the pictures after each.
struct TwoRecords {
    QByteArray bytes;
    qsizetype lastStart = 0;
    Picture first;
    Picture second;
};

TwoRecords journalOf(const Change& change, const QString& path)
{
    Surface surface(300 * Tw, 200 * Tw);
    JournalWriter writer(path);
    TwoRecords r;
    stroke(surface, 20);
    r.first = surface.snapshot();
    EXPECT_TRUE(writer.append(r.first)) << writer.error().toStdString();
    r.lastStart = writer.size();
    change.apply(surface);
    r.second = surface.snapshot();
    EXPECT_TRUE(writer.append(r.second)) << writer.error().toStdString();
    r.bytes = readAll(path);
    EXPECT_EQ(r.bytes.size(), writer.size());
    return r;
}

// A picture as the journal brings it back: its size, and what it shows with
// what it keeps beyond (a smaller picture keeps the rest there).
struct Shown {
    QSize size;
    QImage image;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const Picture& picture)
{
    return {picture.size(), picture.withBeyond()};
}

Shown replayed(const QByteArray& bytes, journal::State state = {})
{
    state.replay(bytes);
    return state.isValid() ? shown(state.picture()) : Shown();
}

} // namespace

// Every way the last record can be cut short, and a damaged byte in it,
// give back the drawing before it; whole, it gives the drawing after it.
TEST(JournalRecords, ACutOrDamagedLastRecordRestoresTheDrawingBeforeIt)
{
    QTemporaryDir dir;
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const TwoRecords r = journalOf(change, dir.filePath("journal"));
        const Shown before = shown(r.first);
        const Shown after = shown(r.second);
        ASSERT_FALSE(before == after);
        ASSERT_TRUE(replayed(r.bytes) == after);
        for (qsizetype cut = r.lastStart; cut < r.bytes.size(); ++cut) {
            if (replayed(r.bytes.left(cut)) != before)
                FAIL() << "cut at byte " << cut << " of " << r.bytes.size();
        }
        // Every byte of the length, the checksum and some of the payload.
        for (qsizetype at = r.lastStart; at < r.bytes.size(); at += at < r.lastStart + 64 ? 1 : 61) {
            QByteArray damaged = r.bytes;
            damaged[at] = char(damaged[at] ^ 0x10);
            if (replayed(damaged) != before)
                FAIL() << "damaged at byte " << at;
        }
    }
}

// A record only follows on from the one before it: with one missing, the
// replay stops there; a whole record needs nothing before it.
TEST(JournalRecords, AGapStopsTheReplayUnlessTheRecordIsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("journal");
    Surface surface(300 * Tw, 200 * Tw);
    JournalWriter writer(path);
    std::vector<qsizetype> starts;
    std::vector<Shown> states;
    for (int y : {20, 70, 120}) {
        starts.push_back(writer.size() == 0 ? journal::MagicSize : writer.size());
        stroke(surface, y);
        states.push_back(shown(surface.snapshot()));
        ASSERT_TRUE(writer.append(surface.snapshot()));
    }
    const QByteArray bytes = readAll(path);
    const QByteArray withoutSecond = bytes.left(starts[1]) + bytes.mid(starts[2]);
    EXPECT_TRUE(replayed(withoutSecond) == states[0]);
    EXPECT_TRUE(replayed(bytes) == states[2]);
    EXPECT_FALSE(journal::State().replay(bytes.mid(0, starts[1]).replace(0, 8, "NOTOURS!")));

    // After remove() the next record holds every tile.
    writer.remove();
    EXPECT_FALSE(QFile::exists(path));
    stroke(surface, 170);
    ASSERT_TRUE(writer.append(surface.snapshot()));
    EXPECT_TRUE(replayed(readAll(path)) == shown(surface.snapshot()));
}

// A record holds the tiles that changed, not the picture: a short stroke on
// a large picture writes a few tiles.
TEST(JournalRecords, GrowWithTheTilesThatChanged)
{
    QTemporaryDir dir;
    Surface surface(3000 * Tw, 2000 * Tw);
    noise(surface, QRect(0, 0, 3000, 2000)); // nothing a run shortens
    JournalWriter writer(dir.filePath("journal"));
    ASSERT_TRUE(writer.append(surface.snapshot()));
    const qint64 whole = writer.size();
    EXPECT_GT(whole, 3000 * 2000 * 4);
    surface.setDrawWidth(1);
    surface.line(10 * Tw, 10 * Tw, 100 * Tw, 10 * Tw, Colour::rgb(0, 0, 0)); // two tiles
    ASSERT_TRUE(writer.append(surface.snapshot()));
    EXPECT_LT(writer.size() - whole, 2 * 64 * 64 * 4 + 200);
    // Nothing changed: nothing written.
    const qint64 now = writer.size();
    ASSERT_TRUE(writer.append(surface.snapshot()));
    EXPECT_EQ(writer.size(), now);
}

// Records are compared by tile name, and the journal keeps none of their
// pixels: a record's own copies go once it is written, and tiles copied
// again for the next snapshot (a press's) are not written again.
TEST(JournalRecords, KeepNoPixelsAndSkipTilesMerelyCopiedAgain)
{
    QTemporaryDir dir;
    Surface surface(300 * Tw, 200 * Tw);
    JournalWriter writer(dir.filePath("journal"));
    surface.snapshot(); // a press's
    noise(surface, QRect(0, 0, 300, 100)); // ten tiles
    const Picture record = surface.snapshotToLetGo();
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < record.tiles().size(); ++i)
        if (record.tiles()[i].isDetached())
            own.push_back(i);
    ASSERT_FALSE(own.empty());
    ASSERT_TRUE(writer.append(record));
    for (const std::size_t i : own)
        EXPECT_TRUE(record.tiles()[i].isDetached()) << "tile " << i << " is held by the journal";

    surface.snapshot(); // the next press copies the stroke's tiles again
    noise(surface, QRect(200, 150, 10, 10)); // one tile
    const qint64 before = writer.size();
    ASSERT_TRUE(writer.append(surface.snapshotToLetGo()));
    EXPECT_LT(writer.size() - before, 64 * 64 * 4 + 200) << "tiles merely copied again were written";
    EXPECT_GT(writer.size() - before, 10 * 10 * 4);
    EXPECT_TRUE(replayed(readAll(dir.filePath("journal"))) == shown(surface.snapshot()));
}

// The picture file is written anew and the journal started again while
// records go on being appended. A run killed at any step leaves the newest
// drawing: before the new picture file is in place the old one and the whole
// journal hold it, after it the new one and the records the journal kept.
TEST(JournalRecords, ACopyWrittenAnewIsSafeAtEveryStep)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("recovery-1-1.png");
    const QString journalPath = Recovery::journalFor(copy);
    Surface surface(300 * Tw, 200 * Tw);
    JournalWriter writer(journalPath);
    std::vector<Picture> states;
    const auto draw = [&](int y) {
        stroke(surface, y);
        states.push_back(surface.snapshot());
        ASSERT_TRUE(writer.append(states.back())) << writer.error().toStdString();
    };
    // An earlier copy, after the first record.
    draw(10);
    ASSERT_TRUE(Recovery::write(states[0], copy, writer.sequence()));
    ASSERT_TRUE(writer.restart(writer.sequence()));
    draw(40);
    draw(70);
    const quint64 copied = writer.sequence();
    const qint64 copiedEnds = writer.size();
    const Picture toCopy = states.back();
    draw(100); // appended while the new copy is encoded

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"the new picture file half written", [&] {
             QByteArray half = readAll(copy);
             ASSERT_TRUE(writeAll(dir.filePath(".pictra-0000beef.tmp"), half.left(half.size() / 2)));
         }},
        {"the new picture file in place", [&] { ASSERT_TRUE(Recovery::write(toCopy, copy, copied)); }},
        {"a record appended meanwhile", [&] { draw(130); }},
        {"the journal started again", [&] {
             const qint64 after = writer.size() - copiedEnds;
             ASSERT_TRUE(writer.restart(copied));
             EXPECT_EQ(writer.size(), journal::MagicSize + after) << "it keeps the records after the copy's, no more";
             EXPECT_EQ(readAll(journalPath).size(), writer.size());
         }},
        {"a record after it", [&] { draw(160); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(Recovery::read(copy), states.back().withBeyond());
        // A record being appended as the run is killed is left out.
        const QByteArray bytes = readAll(journalPath);
        ASSERT_TRUE(writeAll(dir.filePath("cut.png"), readAll(copy)));
        ASSERT_TRUE(writeAll(dir.filePath("cut.journal"), bytes.left(bytes.size() - 3)));
        EXPECT_EQ(Recovery::read(dir.filePath("cut.png")), states[states.size() - 2].withBeyond());
    }
}

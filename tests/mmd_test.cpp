#include "app/form1.h"
#include "extras/windows.h"
#include "extras/clicklabel.h"
#include "extras/mmd.h"
#include "extras/shape.h"

#include "test_util.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAudioOutput>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace pictra;

namespace {
const QString Rejected = QStringLiteral("Please select a suitable file");

// A silent mono 16-bit PCM wave file of the given length.
void writeWav(const QString& path, int milliseconds)
{
    const quint32 rate = 8000;
    const quint32 bytes = rate * quint32(milliseconds) / 1000 * 2;
    QByteArray d(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, d.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, d.data() + at); };
    d.replace(0, 4, "RIFF");
    put32(4, 36 + bytes);
    d.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    d.replace(36, 4, "data");
    put32(40, bytes);
    d.append(QByteArray(int(bytes), '\0'));
    ASSERT_TRUE(writeAll(path, d));
}

mmd* player()
{
    return windows::loaded<mmd>();
}

// The timer events that reach the player or anything it owns within ms,
// but for the file dialog, whose views finish their own work once after it
// closes.
int timerTicksOf(mmd& m, int ms)
{
    class Counter : public QObject {
    public:
        explicit Counter(const mmd& player) : m_player(player) {}
        int ticks = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Timer)
                return false;
            for (const QObject* o = watched; o && o != m_player.cdl; o = o->parent())
                if (o == &m_player) {
                    ++ticks;
                    break;
                }
            return false;
        }

    private:
        const mmd& m_player;
    } counter(m);
    qApp->installEventFilter(&counter);
    QTest::qWait(ms);
    qApp->removeEventFilter(&counter);
    return counter.ticks;
}

// Answers the next open dialog the way a user does: types a path into its
// name field and presses Enter, or presses Escape. Armed before the action
// that shows the dialog, which blocks until it is answered.
class DialogAnswer : public QObject {
public:
    // An empty path cancels.
    explicit DialogAnswer(QString path) : m_path(std::move(path))
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, &DialogAnswer::poll);
        m_poll.start();
    }

    bool asked = false;
    QString title;
    bool playerVisibleMeanwhile = false;

private:
    void poll()
    {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        m_poll.stop();
        asked = true;
        title = d->windowTitle();
        for (QWidget* w : QApplication::topLevelWidgets())
            playerVisibleMeanwhile |= qobject_cast<mmd*>(w) && w->isVisible();
        if (m_path.isEmpty()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Pasted at once, as typing it letter by letter lets the dialog wander
        // through every folder on the way.
        edit->setText(m_path);
        // The name completion list may be up; the Enter is meant for the dialog.
        if (QCompleter* c = edit->completer(); c && c->popup()->isVisible())
            c->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString m_path;
    QTimer m_poll;
};

// What the real player reports, in order.
class Log : public QObject {
public:
    explicit Log(QMediaPlayer* p)
    {
        connect(p, &QMediaPlayer::sourceChanged, this, [this](const QUrl& u) {
            if (!u.isEmpty())
                events << QStringLiteral("source");
        });
        connect(p, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e) {
            if (e != QMediaPlayer::NoError)
                events << QStringLiteral("error");
        });
        connect(p, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
            events << (s == QMediaPlayer::PlayingState ? QStringLiteral("playing")
                       : s == QMediaPlayer::StoppedState ? QStringLiteral("stopped")
                                                         : QStringLiteral("paused"));
        });
        connect(p, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia)
                events << QStringLiteral("end");
        });
    }
    int count(const QString& e) const { return int(events.count(e)); }
    QStringList events;
};

class Player : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shortTune = dir.filePath(QStringLiteral("short tune.wav"));
        longTune = dir.filePath(QStringLiteral("long.wav"));
        writeWav(shortTune, 300);
        writeWav(longTune, 20000);
    }

    void TearDown() override
    {
        if (mmd* m = player())
            m->Command3_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Menu "Entertainment" as the main window does it, the dialog answered with path.
    mmd& open(const QString& path, bool expectDialog = true)
    {
        DialogAnswer answer(path);
        mmd& m = windows::open<mmd>();
        EXPECT_EQ(answer.asked, expectDialog);
        if (answer.asked) {
            EXPECT_EQ(answer.title, QStringLiteral("Select Your Music File"));
            EXPECT_FALSE(answer.playerVisibleMeanwhile);
        }
        EXPECT_TRUE(m.isVisible());
        return m;
    }

    void selectMusic(mmd& m, const QString& path)
    {
        DialogAnswer answer(path);
        QTest::mouseClick(m.Command2, Qt::LeftButton);
        EXPECT_TRUE(answer.asked);
    }

    static bool waitPlaying(const mmd& m)
    {
        return QTest::qWaitFor([&] { return m.playerr->playbackState() == QMediaPlayer::PlayingState &&
                                            m.playerr->position() > 0; },
                               10000);
    }

    QTemporaryDir dir;
    QString shortTune;
    QString longTune;
};
} // namespace

TEST_F(Player, FirstOpeningAsksThenPlaysTheFileToItsEnd)
{
    mmd& m = open(shortTune);
    EXPECT_TRUE(m.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(m.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(m.size(), QSize(349, 121));
    EXPECT_EQ(m.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(m.Command1->text(), QStringLiteral("Hide me"));
    EXPECT_EQ(m.Command2->text(), QStringLiteral("Select  music"));
    EXPECT_EQ(m.Command3->text(), QString(QChar(0x25A0)));
    EXPECT_EQ(m.Shape1->borderStyle(), Qt::DashLine);
    EXPECT_FLOAT_EQ(m.audio->volume(), 0.5f);
    EXPECT_EQ(m.playerr->loops(), 1);

    Log log(m.playerr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("end")) == 1; }, 10000)) << log.events.join(' ').toStdString();
    EXPECT_EQ(m.Label1->text(), QStringLiteral("short tune.wav"));
    EXPECT_LT(log.events.indexOf(QStringLiteral("playing")), log.events.indexOf(QStringLiteral("end")));
    EXPECT_EQ(log.count(QStringLiteral("error")), 0);
    // Played once.
    QTest::qWait(300);
    EXPECT_EQ(m.playerr->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_EQ(log.count(QStringLiteral("source")), 1);
    EXPECT_EQ(log.count(QStringLiteral("playing")), 1);
}

// Waiting with no file chosen, the caption stays empty and nothing plays.
// The name changes only when a dialog closes, so there is nothing to poll
// for: shown, after another cancelled dialog, or hidden, the player takes no
// timer tick at all.
TEST_F(Player, CancelledFirstDialogWaitsQuietlyWithAnEmptyCaption)
{
    mmd& m = open({});
    const std::pair<const char*, std::function<void()>> states[] = {
        {"shown", [] {}},
        {"after Select music was cancelled too", [&] { selectMusic(m, {}); }},
        {"hidden", [&] { QTest::mouseClick(m.Command1, Qt::LeftButton); }},
    };
    for (const auto& [state, enter] : states) {
        enter();
        EXPECT_EQ(timerTicksOf(m, 300), 0) << state;
        EXPECT_EQ(m.Label1->text(), QString()) << state;
        EXPECT_TRUE(m.playerr->source().isEmpty()) << state;
        EXPECT_EQ(m.playerr->playbackState(), QMediaPlayer::StoppedState) << state;
    }
    EXPECT_FALSE(m.isVisible());

    open(longTune, false);
    selectMusic(m, longTune);
    ASSERT_TRUE(waitPlaying(m));
    EXPECT_EQ(m.Label1->text(), QStringLiteral("long.wav"));
}

TEST_F(Player, HiddenPlayerPlaysOnAndReopensWithoutAsking)
{
    mmd& m = open(longTune);
    ASSERT_TRUE(waitPlaying(m));
    Log log(m.playerr);

    QTest::mouseClick(m.Command1, Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
    ASSERT_EQ(player(), &m);
    const qint64 before = m.playerr->position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.playerr->position() > before; }, 5000));

    mmd& again = open(longTune, false);
    EXPECT_EQ(&again, &m);
    EXPECT_EQ(m.playerr->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(' ').toStdString();
    EXPECT_EQ(m.Label1->text(), QStringLiteral("long.wav"));
}

TEST_F(Player, StopButtonEndsTheMusicAndTheNextOpeningAsksAgain)
{
    mmd& m = open(longTune);
    ASSERT_TRUE(waitPlaying(m));
    Log log(m.playerr);
    QPointer<QMediaPlayer> engine = m.playerr;

    QTest::mouseClick(m.Command3, Qt::LeftButton);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("stopped")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(player(), nullptr);
    EXPECT_TRUE(engine.isNull());

    mmd& fresh = open({});
    EXPECT_EQ(fresh.Label1->text(), QString());
    EXPECT_EQ(fresh.playerr->playbackState(), QMediaPlayer::StoppedState);
}

// The player turns the file down some time after it is handed over; the
// message shows and the file is tried again, never before the previous
// attempt has failed and never in a busy loop.
TEST_F(Player, RejectedFileShowsTheMessageAndIsRetriedAfterEachFailure)
{
    const QString bad = dir.filePath(QStringLiteral("notes.mp3"));
    ASSERT_TRUE(writeAll(bad, "These are not music, only words in a text file.\n"));
    mmd& m = open(bad);
    Log log(m.playerr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.Label1->text() == Rejected; }, 10000));
    // Every retry of the refused file leaves the message standing.
    QStringList captionsAfterRetries;
    QObject::connect(m.Timer1, &QTimer::timeout, &log, [&] { captionsAfterRetries << m.Label1->text(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("source")) >= 2; }, 3 * mmd::RetryDelay + 5000))
        << log.events.join(' ').toStdString();
    QTest::qWait(mmd::RetryDelay);

    // Hammering would have made hundreds of attempts by now.
    const QStringList e = log.events;
    EXPECT_LE(e.count(QStringLiteral("source")), 6) << e.join(' ').toStdString();
    int failedSinceLast = 1;
    for (const QString& ev : e) {
        if (ev == QStringLiteral("source")) {
            EXPECT_GT(failedSinceLast, 0) << e.join(' ').toStdString();
            failedSinceLast = 0;
        } else if (ev == QStringLiteral("error")) {
            ++failedSinceLast;
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.Label1->text() == Rejected; }, 5000));
    EXPECT_NE(m.playerr->playbackState(), QMediaPlayer::PlayingState);
    ASSERT_FALSE(captionsAfterRetries.isEmpty());
    EXPECT_EQ(captionsAfterRetries.count(Rejected), captionsAfterRetries.size())
        << captionsAfterRetries.join(", ").toStdString();
    QObject::disconnect(m.Timer1, &QTimer::timeout, &log, nullptr);

    // Another file ends it.
    selectMusic(m, longTune);
    ASSERT_TRUE(waitPlaying(m));
    EXPECT_EQ(m.Label1->text(), QStringLiteral("long.wav"));
    QTest::qWait(mmd::RetryDelay + 200);
    EXPECT_EQ(m.Label1->text(), QStringLiteral("long.wav"));
    EXPECT_EQ(m.playerr->playbackState(), QMediaPlayer::PlayingState);
}

TEST_F(Player, ARefusedFileThatBecomesMusicIsTakenAndNamed)
{
    const QString later = dir.filePath(QStringLiteral("later.wav"));
    ASSERT_TRUE(writeAll(later, "Not yet.\n"));
    mmd& m = open(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.Label1->text() == Rejected; }, 10000));
    writeWav(later, 20000); // the retry finds music under the same name
    ASSERT_TRUE(waitPlaying(m));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.Label1->text() == QStringLiteral("later.wav"); }, 5000))
        << m.Label1->text().toStdString();
}

TEST_F(Player, CancelledSelectMusicStartsTheSameFileAgain)
{
    mmd& m = open(longTune);
    ASSERT_TRUE(waitPlaying(m));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.playerr->position() > 600; }, 10000));
    Log log(m.playerr);

    selectMusic(m, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("source")) == 1; }, 5000));
    ASSERT_TRUE(waitPlaying(m));
    EXPECT_LT(m.playerr->position(), 600);
    EXPECT_EQ(m.Label1->text(), QStringLiteral("long.wav"));
}

TEST_F(Player, EntertainmentShortcutOpensThePlayer)
{
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    DialogAnswer answer(shortTune);
    QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(answer.asked);
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return player()->Label1->text() == QStringLiteral("short tune.wav"); }, 5000));
}

// Escape hides the player as "Hide me" does; Enter clicks the focused
// button; assistive technology reads names, not the stop button's glyph.
TEST_F(Player, TheKeyboardHidesAndStopsAndEveryControlIsNamed)
{
    mmd& m = open(longTune);
    ASSERT_TRUE(waitPlaying(m));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&m)->text(QAccessible::Name), QStringLiteral("Music player"));
    const std::pair<QPushButton*, QString> names[] = {
        {m.Command1, QStringLiteral("Hide me")}, {m.Command2, QStringLiteral("Select  music")}, {m.Command3, QStringLiteral("Stop")}};
    for (const auto& [button, name] : names) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), name);
    }

    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.playerr->playbackState(), QMediaPlayer::PlayingState);

    mmd& again = open(longTune, false);
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    Log log(again.playerr);
    again.Command3->setFocus();
    QTest::keyClick(again.Command3, Qt::Key_Return);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("stopped")});
}

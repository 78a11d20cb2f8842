#include "document/recovery.h"
#include "document/recoveryoffer.h"
#include "document/form3.h"
#include "document/old.h"
#include "document/picturefile.h"
#include "editor/surface.h"
#include "extras/clicklabel.h"
#include "main_window.h"
#include "test_util.h"

#include <QDir>
#include <QImageReader>
#include <QLockFile>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <future>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// The copy of the drawing kept for a run that ends abnormally, with the real
// main window: when it is written, when it goes, and how it comes back.

namespace {

constexpr const char* ChildVariable = "PICTRA_TEST_RECOVERY_CHILD";

class RecoveryCopies : public MainWindowTest {
protected:
    // The recovery comes first, as at the program's start, so the window keeps to it.
    void SetUp() override
    {
        // A child run shares its parent's folder.
        const QString state = qEnvironmentVariableIsSet("PICTRA_TEST_STATE") ? qEnvironmentVariable("PICTRA_TEST_STATE")
                                                                             : dir.filePath("state");
        recovery = std::make_unique<Recovery>(state);
        recovery->setInterval(3600 * 1000); // the tests check when they want
        recovery->setMaxDeferral(0);         // and each check writes what changed
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        recovery.reset();
    }

    // A check, and the write it started (if any) finished.
    void check()
    {
        recovery->check();
        recovery->waitForWrite();
    }
    // What the surface shows of the copy (it also holds what lies beyond).
    QImage copy() const { return copy(surface().pixelSize()); }
    QImage copy(QSize shown) const { return QImageReader(recovery->path()).read().copy(QRect(QPoint(), shown)); }
    QStringList copies() const
    {
        return QDir(dir.filePath("state")).entryList({"recovery-*.png"}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<Recovery> recovery;
};

} // namespace

TEST_F(RecoveryCopies, KeptOnlyWhileTheDrawingHasChangesNotInAFile)
{
    check();
    EXPECT_FALSE(QFile::exists(recovery->path())) << "a fresh drawing needs no copy";

    drawBar();
    check();
    ASSERT_TRUE(QFile::exists(recovery->path()));
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    // Saved: the copy goes.
    ModalAnswers answers;
    fileCommand(main()->sav, path("cat"), answers);
    check();
    EXPECT_FALSE(QFile::exists(recovery->path()));

    // A new change is written again.
    drawBar(60);
    check();
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    // Opened: the drawing on the surface is the file's; the copy keeps the
    // drawing it replaced, which is in no file.
    const QImage replaced = surface().image();
    fileCommand(main()->opn, path("cat.jpg"), answers);
    check();
    ASSERT_TRUE(QFile::exists(recovery->path()));
    EXPECT_TRUE(sameImage(copy(), replaced));
    EXPECT_TRUE(answers.boxes.empty());
}

// A main window that closes leaves its drawing only in the exit
// confirmation: its last strokes, not yet in the copy, are written at once.
TEST_F(RecoveryCopies, TheDrawingTheExitConfirmationHoldsIsKept)
{
    const struct {
        const char* how;
        bool savedFirst;
        bool kept;
    } cases[] = {
        {"close", false, true},
        {"session end", false, true},
        {"close", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.savedFirst ? ", saved first" : ""));
        if (!main())
            showMain();
        drawBar();
        check(); // the copy holds the bar
        drawBar(70);
        ModalAnswers answers;
        if (c.savedFirst) {
            fileCommand(main()->sav, path("saved"), answers);
            check();
        }
        const QImage drawn = surface().image();
        if (std::string(c.how) == "close")
            main()->windowHandle()->close();
        else
            sessionEnding();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(main(), nullptr);
        if (c.kept && std::string(c.how) == "session end") {
            // The session may end the process as soon as it has its answer.
            EXPECT_TRUE(sameImage(copy(drawn.size()), drawn)) << "not on disk when the session's question was answered";
        }
        recovery->check();
        recovery->waitForWrite();
        ASSERT_EQ(QFile::exists(recovery->path()), c.kept);
        if (c.kept) {
            EXPECT_TRUE(sameImage(copy(drawn.size()), drawn));
        }
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(recovery->path());
    }
}

// New and Open replace a drawing that is in no file: its copy stays, with
// its last strokes, until a newer drawing's copy takes its place.
TEST_F(RecoveryCopies, ADrawingReplacedByNewOrOpenKeepsItsCopy)
{
    QImage green(50, 40, QImage::Format_RGB32);
    green.fill(qRgb(0, 128, 0));
    writeBitmap(green, path("green.bmp"));
    for (const bool byNew : {true, false}) {
        SCOPED_TRACE(byNew ? "New" : "Open");
        surface().setPicture(QImage());
        drawBar();
        check();
        drawBar(70); // not in the copy yet
        const QImage replaced = surface().image();
        ModalAnswers answers;
        if (byNew) {
            main()->ne->trigger();
            QTest::mouseClick(windows::loaded<old>()->Label2, Qt::LeftButton); // "Yes"
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
        } else {
            fileCommand(main()->opn, path("green.bmp"), answers);
            ASSERT_EQ(surface().image().pixel(10, 10), qRgb(0, 128, 0));
        }
        for (int i = 0; i < 3; ++i)
            check();
        ASSERT_TRUE(QFile::exists(recovery->path()));
        EXPECT_TRUE(sameImage(copy(), replaced));

        drawBar(110);
        check();
        EXPECT_TRUE(sameImage(copy(), surface().image())) << "the newer drawing's copy takes its place";
    }
}

// Copies are written on the one worker of the lowest priority, never on a
// thread that would take a core from the drawing: while that worker is busy,
// the copy waits for it. The priority is the lowest of the normal class, not
// the idle class, which a loaded machine may starve while the interface
// waits for the copy.
TEST_F(RecoveryCopies, AreWrittenOnTheLowPriorityWorker)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int policy = -1;
    int nice = 0;
    QFuture<void> busy = QtConcurrent::run(&Recovery::worker(), [&policy, &nice, released] {
        policy = sched_getscheduler(0);
        nice = getpriority(PRIO_PROCESS, gettid());
        released.wait();
    });
    drawBar();
    recovery->check();
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(recovery->path())) << "written elsewhere while the worker was busy";
    release.set_value();
    busy.waitForFinished();
    recovery->waitForWrite();
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(nice, 19);
    EXPECT_TRUE(sameImage(copy(), surface().image()));
}

// While the drawing keeps changing, the copy waits for a check that finds
// it still, but not for ever.
TEST_F(RecoveryCopies, WaitsForAPauseInTheDrawingWithinBounds)
{
    recovery->setMaxDeferral(Recovery::DefaultMaxDeferral);
    QWindow* window = main()->windowHandle();
    const QPoint at = main()->picDraw->mapTo(main(), QPoint(50, 50));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(80, 0));
    ASSERT_GT(paintedPixels(surface().image()), 0);
    check();
    EXPECT_FALSE(QFile::exists(recovery->path())) << "written while the drawing changes";
    QTest::mouseMove(window, at + QPoint(80, 40));
    check();
    EXPECT_FALSE(QFile::exists(recovery->path())) << "written while the drawing changes";

    recovery->setMaxDeferral(0);
    QTest::mouseMove(window, at + QPoint(120, 40));
    check();
    ASSERT_TRUE(QFile::exists(recovery->path())) << "changes that go on long enough must not hold the copy back";
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    recovery->setMaxDeferral(Recovery::DefaultMaxDeferral);
    QTest::mouseMove(window, at + QPoint(120, 80));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(120, 80));
    check();
    EXPECT_FALSE(sameImage(copy(), surface().image())) << "written while the drawing changes";
    check();
    EXPECT_TRUE(sameImage(copy(), surface().image())) << "the pause is not written";
}

TEST_F(RecoveryCopies, AFailedSaveKeepsTheCopy)
{
    drawBar();
    check();
    ModalAnswers answers;
    fileCommand(main()->sav, path(QString(253, u'x')), answers); // too long a name with its suffix
    ASSERT_EQ(answers.boxes.size(), 1u);
    check();
    EXPECT_TRUE(sameImage(copy(), surface().image()));
}

TEST_F(RecoveryCopies, KeepsWhatTheSurfaceHoldsBeyondItsSize)
{
    // A picture twice the surface's size: the surface keeps what it does not show.
    QImage wide(surface().pixelSize() * 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    wide.setPixel(wide.width() - 1, 0, qRgb(0, 255, 0));
    surface().setPicture(wide);
    check();
    const QImage kept = QImageReader(recovery->path()).read();
    ASSERT_EQ(kept.size(), wide.size());
    EXPECT_EQ(kept.pixel(wide.width() - 1, 0), qRgb(0, 255, 0));
}

// The question at start, answered by a user.
TEST_F(RecoveryCopies, ACopyLeftBehindIsOfferedOnceAndRestoredUndoably)
{
    QImage left(surface().pixelSize(), QImage::Format_RGB32);
    left.fill(Qt::white);
    for (int x = 10; x < 200; ++x)
        left.setPixel(x, 20, qRgb(0, 0, 255));
    const struct {
        QMessageBox::StandardButton answer;
        bool restored;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& c : cases) {
        surface().setPicture(QImage());
        // Left by a run whose lock is gone with it.
        QDir().mkpath(dir.filePath("state"));
        const QString orphan = dir.filePath("state/recovery-1-1.png");
        ASSERT_TRUE(Recovery::write(Picture::fromImage(left), orphan));
        ModalAnswers answers;
        answers.button = c.answer;
        offerRecovery(main(), main()->editor(), *recovery);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(sameImage(surface().image(), left), c.restored);
        // Restored, it stays until this run has a copy of its own.
        EXPECT_EQ(QFile::exists(orphan), c.restored);
        offerRecovery(main(), main()->editor(), *recovery);
        EXPECT_EQ(answers.boxes.size(), 1u) << "answered, it is not asked again";
        check();
        EXPECT_FALSE(QFile::exists(orphan));
        if (c.restored) {
            EXPECT_TRUE(sameImage(copy(), left));
            main()->und->trigger();
            EXPECT_EQ(paintedPixels(surface().image()), 0);
        }
    }
}

// A restored drawing that is saved, or a run that ends normally, before this
// run wrote its own copy leaves no copy behind.
TEST_F(RecoveryCopies, ARestoredDrawingSavedOrEndedNormallyLeavesNoCopy)
{
    QImage left(surface().pixelSize(), QImage::Format_RGB32);
    left.fill(qRgb(0, 0, 255));
    QDir().mkpath(dir.filePath("state"));
    const QString orphan = dir.filePath("state/recovery-1-1.png");
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "normal end");
        ASSERT_TRUE(Recovery::write(Picture::fromImage(left), orphan));
        ModalAnswers answers;
        answers.button = QMessageBox::Yes;
        offerRecovery(main(), main()->editor(), *recovery);
        ASSERT_TRUE(sameImage(surface().image(), left));
        if (saved) {
            fileCommand(main()->sav, path("restored"), answers);
            check();
        } else {
            recovery->discard();
        }
        EXPECT_EQ(copies(), QStringList());
        EXPECT_EQ(QDir(dir.filePath("state")).entryList({"*.lock"}, QDir::Files), QStringList());
    }
}

// Locks are left by runs that were killed after a save had removed their
// copy; the next start removes those whose process is gone.
TEST_F(RecoveryCopies, LocksOfDeadRunsThatGuardNoCopyGo)
{
    const QString state = dir.filePath("state");
    QDir().mkpath(state);
    // A lock as a run writes it, then with the id of a process that is gone.
    const QString sample = state + "/sample.lock";
    QByteArray live;
    {
        QLockFile lock(sample);
        ASSERT_TRUE(lock.tryLock(0));
        live = readAll(sample);
    }
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 goneId = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray dead = live;
    dead.replace(0, live.indexOf('\n'), QByteArray::number(goneId));

    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    const struct {
        const char* name;
        QByteArray lock;
        bool withCopy;
        bool lockStays;
    } cases[] = {
        {"recovery-11-1", dead, false, false},
        {"recovery-12-1", dead, true, true}, // its copy is offered
        {"recovery-13-1", live, false, true}, // its run goes on
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeAll(state + '/' + c.name + ".lock", c.lock));
        if (c.withCopy) {
            ASSERT_TRUE(Recovery::write(Picture::fromImage(picture), state + '/' + c.name + ".png"));
        }
    }
    ModalAnswers answers;
    answers.button = QMessageBox::No;
    offerRecovery(main(), main()->editor(), *recovery);
    ASSERT_EQ(answers.boxes.size(), 1u);
    for (const auto& c : cases) {
        if (c.name != std::string("recovery-12-1")) { // answered "No": its copy and lock go
            EXPECT_EQ(QFile::exists(state + '/' + c.name + ".lock"), c.lockStays) << c.name;
        }
    }
    EXPECT_EQ(copies(), QStringList());
}

// Another process's copy, its lock held while it runs, free once it is killed.
TEST_F(RecoveryCopies, AnotherProcessKeepsItsOwnCopyUntilItDies)
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        // The child: draws, keeps its copy, says so and waits to be killed.
        drawBar();
        check();
        std::printf("copy %s\n", qPrintable(recovery->path()));
        std::fflush(stdout);
        QTest::qWait(60000);
        return;
    }
    drawBar(80);
    check();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), "1");
    // The same state folder as this process's.
    env.insert("PICTRA_TEST_STATE", dir.filePath("state"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RecoveryCopies.AnotherProcessKeepsItsOwnCopyUntilItDies"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray said;
    while (!said.contains("\ncopy ") && child.waitForReadyRead(20000))
        said += child.readAllStandardOutput();
    while (!said.mid(said.indexOf("\ncopy ") + 1).contains('\n') && child.waitForReadyRead(20000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("\ncopy ")) << said.toStdString();
    const QByteArray line = said.mid(said.indexOf("\ncopy ") + 6);
    const QString childCopy = QString::fromLocal8Bit(line.left(line.indexOf('\n')).trimmed());
    EXPECT_NE(childCopy, recovery->path());
    EXPECT_EQ(copies().size(), 2) << copies().join(' ').toStdString();

    ModalAnswers answers;
    answers.button = QMessageBox::Yes;
    offerRecovery(main(), main()->editor(), *recovery);
    EXPECT_TRUE(answers.boxes.empty()) << "the other run goes on";
    EXPECT_TRUE(QFile::exists(childCopy));

    child.kill(); // as kill -9
    ASSERT_TRUE(child.waitForFinished());
    const QImage mine = surface().image();
    offerRecovery(main(), main()->editor(), *recovery);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(QFile::exists(childCopy)) << "kept until this run has a copy of its own";
    // The child's bar at 30, not this one's at 80.
    EXPECT_FALSE(sameImage(surface().image(), mine));
    EXPECT_EQ(surface().image().pixel(60, 30), qRgb(255, 0, 0));
    EXPECT_EQ(surface().image().pixel(60, 80), qRgb(255, 255, 255));
    check();
    EXPECT_TRUE(QFile::exists(recovery->path())) << "the restored drawing is not in a file";
    EXPECT_FALSE(QFile::exists(childCopy));
}

TEST_F(RecoveryCopies, AnUnreadableCopyIsNeitherOfferedNorRemoved)
{
    QDir().mkpath(dir.filePath("state"));
    const QString broken = dir.filePath("state/recovery-2-2.png");
    ASSERT_TRUE(writeAll(broken, "\x89PNG\r\n\x1a\n but cut short"));
    ModalAnswers answers;
    offerRecovery(main(), main()->editor(), *recovery);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(QFile::exists(broken));
}

#include "document/journal.h"
#include "document/recovery.h"
#include "document/recoveryoffer.h"
#include "document/form3.h"
#include "document/old.h"
#include "document/picturefile.h"
#include "editor/surface.h"
#include "extras/clicklabel.h"
#include "main_window.h"
#include "test_util.h"
#include "colour/palette.h"
#include "windows/eaat.h"

#include <QClipboard>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <future>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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
        recovery = std::make_unique<Recovery>(stateFolder());
        recovery->setIdleRewrite(3600 * 1000); // the tests say when
        tellWhenRecoveryStops(*recovery);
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
    virtual QString stateFolder()
    {
        // A child run shares its parent's folder.
        return qEnvironmentVariableIsSet("PICTRA_TEST_STATE") ? qEnvironmentVariable("PICTRA_TEST_STATE")
                                                              : dir.filePath("state");
    }
    // The interface idles as a user's pause lets it, without a check asked
    // for, and the writes it started are done.
    void idle(int ms = 30)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        recovery->waitForWrite();
    }
    // What the surface shows of the copy (it also holds what lies beyond).
    QImage copy() const { return copy(surface().pixelSize()); }
    QImage copy(QSize shown) const { return Recovery::read(recovery->path()).copy(QRect(QPoint(), shown)); }
    // A picture of pixels no run shortens, put in as Open puts a file.
    static QImage putNoise()
    {
        QImage noise(surface().pixelSize(), QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 251));
        main()->editor().takeUndoSnapshot();
        surface().setPicture(noise);
        return noise;
    }
    bool kept() const { return QFile::exists(recovery->path()) || QFile::exists(recovery->journalPath()); }
    // The copies in the folder, by name: a picture file, a journal or both.
    QStringList copies() const
    {
        QStringList names;
        for (const QString& f : QDir(dir.filePath("state")).entryList({"recovery-*.png", "recovery-*.journal"}, QDir::Files))
            names.append(f.section(u'.', 0, 0));
        names.removeDuplicates();
        names.sort();
        return names;
    }

    std::unique_ptr<Recovery> recovery;
};

} // namespace

TEST_F(RecoveryCopies, KeptOnlyWhileTheDrawingHasChangesNotInAFile)
{
    check();
    EXPECT_FALSE(kept()) << "a fresh drawing needs no copy";

    drawBar();
    check();
    ASSERT_TRUE(kept());
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    // Saved: the copy goes.
    ModalAnswers answers;
    fileCommand(main()->sav, path("cat"), answers);
    check();
    EXPECT_FALSE(kept());

    // A new change is written again.
    drawBar(60);
    check();
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    // Opened: the drawing on the surface is the file's; the copy keeps the
    // drawing it replaced, which is in no file.
    const QImage replaced = surface().image();
    fileCommand(main()->opn, path("cat.jpg"), answers);
    check();
    ASSERT_TRUE(kept());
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
        ASSERT_EQ(kept(), c.kept);
        if (c.kept) {
            EXPECT_TRUE(sameImage(copy(drawn.size()), drawn));
        }
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        recovery->discard();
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
        // Still long enough for a new picture file: not one of the new drawing.
        recovery->setIdleRewrite(50);
        idle(150);
        recovery->setIdleRewrite(3600 * 1000);
        ASSERT_TRUE(kept());
        EXPECT_TRUE(sameImage(copy(), replaced));

        drawBar(110);
        check();
        EXPECT_TRUE(sameImage(copy(), surface().image())) << "the newer drawing's copy takes its place";
    }
}

// Records are written on the journal's worker and picture files on the one
// worker of the lowest priority, never on the interface thread: while the
// worker is busy, the write waits for it. The picture files' priority is the
// lowest of the normal class, not the idle class, which a loaded machine may
// starve while the interface waits for the copy; a record, a few
// milliseconds that must land soon, runs at the normal priority.
TEST_F(RecoveryCopies, AreWrittenOnTheirWorkers)
{
    const struct {
        const char* what;
        QThreadPool& worker;
        int nice;
        bool pictureFile;
    } cases[] = {
        {"record", Recovery::journalWorker(), 0, false},
        {"picture file", Recovery::worker(), 19, true},
    };
    int y = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pictureFile) {
            recovery->setIdleRewrite(0);
        }
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        int policy = -1;
        int nice = -100;
        QFuture<void> busy = QtConcurrent::run(&c.worker, [&policy, &nice, released] {
            policy = sched_getscheduler(0);
            nice = getpriority(PRIO_PROCESS, gettid());
            released.wait();
        });
        drawBar(y += 40);
        const QImage drawn = surface().image();
        recovery->check();
        QTest::qWait(200);
        if (c.pictureFile) {
            EXPECT_FALSE(QFile::exists(recovery->path())) << "written elsewhere while the worker was busy";
        } else {
            EXPECT_FALSE(sameImage(copy(), drawn)) << "written elsewhere while the worker was busy";
        }
        release.set_value();
        busy.waitForFinished();
        QTest::qWait(50);
        recovery->waitForWrite();
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(nice, c.nice);
        EXPECT_TRUE(sameImage(copy(), drawn));
        EXPECT_EQ(QFile::exists(recovery->path()), c.pictureFile);
    }
}

// A stroke is recorded when it is released, whole, once the interface has
// handled the release: no check is asked for. A stroke in progress is not in
// the copy at all.
TEST_F(RecoveryCopies, AStrokeIsRecordedWhenReleased)
{
    drawBar();
    idle();
    const QImage before = surface().image();
    ASSERT_TRUE(sameImage(copy(), before));
    QWindow* window = main()->windowHandle();
    const QPoint at = main()->picDraw->mapTo(main(), QPoint(50, 80));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(80, 0));
    QTest::mouseMove(window, at + QPoint(80, 40));
    ASSERT_FALSE(sameImage(surface().image(), before));
    idle();
    recovery->check();
    recovery->waitForWrite();
    EXPECT_TRUE(sameImage(copy(), before)) << "a stroke in progress was recorded";
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(80, 40));
    idle();
    EXPECT_TRUE(sameImage(copy(), surface().image())) << "the released stroke was not recorded";
    EXPECT_FALSE(QFile::exists(recovery->path())) << "the journal holds it: no picture file needed yet";
}

// The picture file is written anew, and the journal starts again, once the
// drawing has been still for a while and once the journal has grown past the
// picture's own size.
TEST_F(RecoveryCopies, ThePictureFileIsWrittenAnewWhenStillOrOutgrown)
{
    drawBar();
    idle();
    ASSERT_FALSE(QFile::exists(recovery->path()));
    recovery->setIdleRewrite(100);
    idle(50);
    EXPECT_FALSE(QFile::exists(recovery->path())) << "written before the drawing was still long enough";
    idle(200);
    ASSERT_TRUE(QFile::exists(recovery->path()));
    EXPECT_EQ(readAll(recovery->journalPath()), QByteArray(journal::Magic, journal::MagicSize));
    EXPECT_TRUE(sameImage(copy(), surface().image()));

    // Pixels no run shortens, over the whole picture: the record outgrows it.
    recovery->setIdleRewrite(3600 * 1000);
    QFile::remove(recovery->path());
    const QImage noise = putNoise();
    idle();
    ASSERT_TRUE(QFile::exists(recovery->path()));
    EXPECT_LT(QFileInfo(recovery->journalPath()).size(), 1000);
    EXPECT_TRUE(sameImage(copy(), noise));
}

// The picture file is made from the surface once the drawing is still, but
// never from a stroke in progress, which is in no record yet.
TEST_F(RecoveryCopies, ThePictureFileIsNotWrittenWithAStrokeInProgress)
{
    drawBar();
    idle();
    const QImage before = surface().image();
    recovery->setIdleRewrite(50);
    QWindow* window = main()->windowHandle();
    const QPoint at = main()->picDraw->mapTo(main(), QPoint(50, 80));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(80, 40));
    idle(150);
    EXPECT_TRUE(sameImage(copy(), before)) << "a stroke in progress is in the copy";
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(80, 40));
    idle(150);
    EXPECT_TRUE(QFile::exists(recovery->path()));
    EXPECT_TRUE(sameImage(copy(), surface().image()));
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
    const QImage kept = Recovery::read(recovery->path());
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
            EXPECT_EQ(copies(), QStringList{QFileInfo(recovery->path()).completeBaseName()});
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
        // This run's own lock may stay while it lives; the restored copy's goes.
        QStringList locks = QDir(dir.filePath("state")).entryList({"*.lock"}, QDir::Files);
        locks.removeAll(QFileInfo(recovery->path()).completeBaseName() + ".lock");
        EXPECT_EQ(locks, QStringList());
    }
}

// Locks are left by runs that were killed after a save had removed their
// copy; the next start removes those whose process is gone, and what their
// unfinished writes left.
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
    // A write a killed run never finished leaves its temporary file: an old
    // one goes too, one as young as a write under way stays.
    const QString oldWrite = state + "/.pictra-0000beef.tmp";
    const QString youngWrite = state + "/.pictra-0000cafe.tmp";
    ASSERT_TRUE(writeAll(youngWrite, "\x89PNG"));
    {
        QFile old(oldWrite);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("PICTRAJ1");
        old.flush();
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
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
    EXPECT_FALSE(QFile::exists(oldWrite));
    EXPECT_TRUE(QFile::exists(youngWrite));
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
    const auto childKept = [&childCopy] {
        return QFile::exists(childCopy) || QFile::exists(Recovery::journalFor(childCopy));
    };
    EXPECT_NE(childCopy, recovery->path());
    EXPECT_EQ(copies().size(), 2) << copies().join(' ').toStdString();

    ModalAnswers answers;
    answers.button = QMessageBox::Yes;
    offerRecovery(main(), main()->editor(), *recovery);
    EXPECT_TRUE(answers.boxes.empty()) << "the other run goes on";
    EXPECT_TRUE(childKept());

    child.kill(); // as kill -9
    ASSERT_TRUE(child.waitForFinished());
    const QImage mine = surface().image();
    offerRecovery(main(), main()->editor(), *recovery);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(childKept()) << "kept until this run has a copy of its own";
    // The child's bar at 30, not this one's at 80.
    EXPECT_FALSE(sameImage(surface().image(), mine));
    EXPECT_EQ(surface().image().pixel(60, 30), qRgb(255, 0, 0));
    EXPECT_EQ(surface().image().pixel(60, 80), qRgb(255, 255, 255));
    check();
    EXPECT_TRUE(kept()) << "the restored drawing is not in a file";
    EXPECT_FALSE(childKept());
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

// Every change of the whole picture is recorded once the interface has
// handled it, without a check asked for; the copy then gives back the
// drawing as it stood after it. Open keeps the copy of the drawing it
// replaced, which is in no file, until the opened one changes.
TEST_F(RecoveryCopies, EveryWholePictureChangeIsRecorded)
{
    QImage green(50, 40, QImage::Format_RGB32);
    green.fill(qRgb(0, 128, 0));
    writeBitmap(green, path("green.bmp"));
    QImage large(surface().pixelSize() + QSize(300, 200), QImage::Format_RGB32);
    large.fill(qRgb(0, 0, 200));
    large.setPixel(large.width() - 1, large.height() - 1, qRgb(255, 255, 0));
    writeBitmap(large, path("large.bmp"));
    QImage pasted(70, 30, QImage::Format_RGB32);
    pasted.fill(qRgb(250, 0, 250));
    ModalAnswers answers;
    const struct {
        const char* name;
        std::function<void()> change;
        bool keepsTheReplacedDrawing = false;
        bool afterAStroke = true; // redo follows the undo straight away
    } cases[] = {
        {"an effect", [] {
             main()->ads->trigger();
             QTest::mouseClick(windows::loaded<eaat>()->Command5, Qt::LeftButton);
         }},
        {"undo", [] { main()->und->trigger(); }},
        {"redo", [] { main()->red->trigger(); }, false, false},
        {"paste", [&] {
             QGuiApplication::clipboard()->setImage(pasted);
             pasteAndWait();
         }},
        {"a narrower surface", [] { main()->Slider1->setValue(main()->Slider1->value() - 3000); }},
        {"a wider one again", [] { main()->Slider1->setValue(main()->Slider1->value() + 3000); }},
        {"a new background", [] { main()->palette().pickBackground(3); }},
        {"open", [&] { fileCommand(main()->opn, path("green.bmp"), answers); }, true},
        {"open of a larger picture", [&] { fileCommand(main()->opn, path("large.bmp"), answers); }, true},
    };
    int y = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.afterAStroke)
            drawBar(y = y % 500 + 40);
        idle();
        // The picture's size too: a narrower one keeps the rest beyond it.
        const auto now = [] { return std::pair(surface().pixelSize(), surface().snapshot().withBeyond()); };
        const auto restored = [this] {
            QSize size;
            const QImage image = Recovery::read(recovery->path(), &size);
            return std::pair(size, image);
        };
        const auto before = now();
        ASSERT_EQ(restored(), before);
        c.change();
        idle();
        const auto after = now();
        ASSERT_NE(after, before);
        EXPECT_EQ(restored(), c.keepsTheReplacedDrawing ? before : after);
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(answers.boxes.empty());
}

namespace {

enum class Disk { FolderReplaced, Full };

// A disk that stops taking the copy while the program runs: the data folder
// replaced by a file, or a small file system of the test's own filled up.
class FailingDisk : public RecoveryCopies, public ::testing::WithParamInterface<Disk> {
protected:
    void SetUp() override
    {
        if (GetParam() == Disk::Full) {
            if (geteuid() != 0)
                GTEST_SKIP() << "a file system of the test's own is mounted as root only";
            disk = dir.filePath("disk");
            QDir().mkpath(disk);
            if (::mount("pictra-test", QFile::encodeName(disk).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=16m")
                != 0)
                GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        }
        RecoveryCopies::SetUp();
        recovery->setRetry(40);
    }
    void TearDown() override
    {
        RecoveryCopies::TearDown();
        if (!disk.isEmpty())
            ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    }
    QString stateFolder() override { return GetParam() == Disk::Full ? disk + "/state" : dir.filePath("state"); }

    void breakDisk()
    {
        if (GetParam() == Disk::FolderReplaced) {
            ASSERT_TRUE(QDir().rename(recovery->folder(), recovery->folder() + ".away"));
            ASSERT_TRUE(writeAll(recovery->folder(), "not a folder"));
            return;
        }
        // Full but for a few pages: a large record is cut short there.
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &fs), 0);
        const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize) - 3 * 4096;
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(filler.write(QByteArray(room, 'x')), room);
    }
    void mendDisk()
    {
        if (GetParam() == Disk::FolderReplaced) {
            ASSERT_TRUE(QFile::remove(recovery->folder()));
            ASSERT_TRUE(QDir().rename(recovery->folder() + ".away", recovery->folder()));
            return;
        }
        ASSERT_TRUE(QFile::remove(disk + "/filler"));
    }

    QString disk;
};

INSTANTIATE_TEST_SUITE_P(Recovery, FailingDisk, ::testing::Values(Disk::FolderReplaced, Disk::Full),
                         [](const ::testing::TestParamInfo<Disk>& info) {
                             return info.param == Disk::Full ? "FullFileSystem" : "FolderReplacedByAFile";
                         });

} // namespace

// Drawing goes on, the user is told once in a window that does not block,
// the drawing on the surface is never touched by the failed write, and the
// copy starts again with a whole picture file once writing works.
TEST_P(FailingDisk, DrawingGoesOnAndTheCopyComesBack)
{
    QSignalSpy stopped(recovery.get(), &Recovery::stopped);
    drawBar();
    idle();
    const QImage safe = surface().image();
    ASSERT_TRUE(sameImage(copy(), safe));

    breakDisk();
    // Pixels no run shortens: a record larger than the room left.
    const QImage noise = putNoise();
    idle();
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_TRUE(sameImage(surface().image(), noise));
    const QString reason = stopped.at(0).at(0).toString();
    EXPECT_TRUE(reason.contains(QFileInfo(recovery->journalPath()).fileName())) << reason.toStdString();
    RecoveryStopped* box = windows::loaded<RecoveryStopped>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(reason));
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (GetParam() == Disk::Full) {
        EXPECT_TRUE(sameImage(copy(), safe)) << "the record cut short is left out, the one before it comes back";
    }

    // Drawing goes on while every try of a new copy fails, and nobody is told again.
    drawBar(200);
    idle(300);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(surface().image().pixel(60, 200), qRgb(255, 0, 0));

    mendDisk();
    idle(300);
    EXPECT_TRUE(QFile::exists(recovery->path())) << "no picture file after the failure";
    EXPECT_TRUE(sameImage(copy(), surface().image()));
    // And the journal goes on after it.
    drawBar(300);
    idle();
    EXPECT_TRUE(sameImage(copy(), surface().image()));
    EXPECT_EQ(stopped.count(), 1);
    box->close();
}

#include "document/picturefile.h"
#include "main_window.h"

#include <QDir>
#include <QProcess>
#include <functional>
#include <memory>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Saving and exporting over an old picture when the disk fails, through the
// real Save and Export commands: each failure shows the error box once, and
// leaves the old file as it was, the folder without leftovers, the drawing
// unchanged and the program able to save again.

namespace {

// Root writes into read-only folders: the user a person runs Pictra as
// cannot. While it lives, the process acts as that user.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser()
    {
        if (geteuid() != 0)
            return;
        m_active = setegid(65534) == 0 && seteuid(65534) == 0;
        EXPECT_TRUE(m_active) << "cannot act as nobody";
    }
    ~AsUnprivilegedUser()
    {
        if (m_active) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }

private:
    bool m_active = false;
};

// Files cannot grow past `bytes` while it lives: a write fails midway as on
// a disk that gives out (the signal that would end the process is ignored,
// so the write reports the error instead).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes; // the soft limit only: it can be raised again
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &m_old), 0);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

constexpr const char* FullDiskVariable = "PICTRA_TEST_FULL_DISK";

class FailingDisks : public MainWindowTest {
protected:
    // A command that writes the drawing: the file it writes for the name
    // "cat", the title of its question before replacing, its dialog's filter.
    struct Command {
        QAction* action;
        const char* file;
        const char* question;
        QString filter;
    };
    static std::vector<Command> commands()
    {
        return {{main()->sav, "cat.jpg", "Save", {}}, {main()->xpt, "cat.png", "Export", "PNG (*.png)"}};
    }

    // An old picture in the folder, different from the drawing.
    void oldPicture(const QString& folder, const char* file = "cat.jpg")
    {
        QImage old(40, 30, QImage::Format_RGB32);
        old.fill(qRgb(0, 0, 255));
        writeBitmap(old, QDir(folder).filePath(file));
        m_oldBytes = readAll(QDir(folder).filePath(file));
        ASSERT_FALSE(m_oldBytes.isEmpty());
        m_entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The command typed as folder/cat over its old file, failing while `during` lives.
    template <class During>
    void commandFails(const Command& command, const QString& folder)
    {
        SCOPED_TRACE(command.question);
        const QString written = QDir(folder).filePath(command.file);
        const QImage drawn = surface().image();
        ModalAnswers answers;
        answers.buttons = {QMessageBox::Yes}; // replace the old picture, which is not the drawing's own
        {
            [[maybe_unused]] During failing;
            if (!command.filter.isEmpty())
                answers.nameFilters.push_back(command.filter);
            fileCommand(command.action, QDir(folder).filePath("cat"), answers);
        }
        ASSERT_EQ(answers.boxes.size(), 2u);
        EXPECT_EQ(answers.boxes[0].title, command.question);
        const ModalAnswers::Box& error = answers.boxes[1];
        EXPECT_TRUE(error.title.startsWith("Error: ")) << error.title.toStdString();
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_TRUE(error.text.contains(written)) << error.text.toStdString();
        EXPECT_EQ(readAll(written), m_oldBytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), m_entries);
        EXPECT_TRUE(sameImage(surface().image(), drawn));

        // The program runs on: the next one, where the disk is sound, works.
        if (!command.filter.isEmpty())
            answers.nameFilters.push_back(command.filter);
        fileCommand(command.action, path("sound"), answers);
        EXPECT_EQ(answers.boxes.size(), 2u);
        const QString sound = path(QStringLiteral("sound.") + QFileInfo(written).suffix());
        EXPECT_TRUE(sameImage(readPicture(sound, QSize(5000, 5000)), drawn));
        QFile::remove(sound);
    }

    // Runs the test again in a child, in a mount namespace of its own with a
    // small file system at a folder the child finds in FullDiskVariable, so
    // no disk of the machine fills up.
    void rerunOnASmallFileSystem(const char* test)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FullDiskVariable), path("small"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        ASSERT_TRUE(QDir(dir.path()).mkdir("small"));
        child.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                                "mount -t tmpfs -o size=256k tmpfs \"$1\" && shift && exec \"$@\"", "sh",
                                path("small"), QCoreApplication::applicationFilePath(),
                                QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    // Fills the folder's file system to its last block.
    void fill(const QString& folder)
    {
        QFile filler(QDir(folder).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        m_entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QByteArray m_oldBytes;
    QStringList m_entries;
};

struct Nothing {};
} // namespace

TEST_F(FailingDisks, IntoAReadOnlyFolder)
{
    drawBar();
    const QString folder = path("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    // Others may look in, as in a home folder; nobody may write the locked one.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                          | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner);
    for (const Command& c : commands()) {
        QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
        oldPicture(folder, c.file);
        QFile::setPermissions(folder, readable);
        commandFails<AsUnprivilegedUser>(c, folder);
    }
    QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
}

TEST_F(FailingDisks, OverAFileWhenTheWriteFailsMidway)
{
    // Noise: no format packs it under the limit.
    QImage noise(400, 300, QImage::Format_RGB32);
    quint32 n = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (n = n * 1664525u + 1013904223u) >> 8);
    surface().setPicture(noise);
    drawBar();
    struct Midway : FileSizeLimit {
        Midway() : FileSizeLimit(16 * 1024) {}
    };
    // Export as a bitmap here: Qt 6.4's PNG writer leaks its row buffer when
    // libpng gives up on a failed write, which the leak checker would report
    // as the program's. The failure takes the same way whatever the format.
    std::vector<Command> cases = commands();
    cases[1].file = "cat.bmp";
    cases[1].filter = QStringLiteral("BMP (*.bmp)");
    for (const Command& c : cases) {
        oldPicture(dir.path(), c.file);
        commandFails<Midway>(c, dir.path());
    }
}

TEST_F(FailingDisks, UnderANameTheFileSystemRefuses)
{
    drawBar();
    oldPicture(dir.path());
    const QImage drawn = surface().image();
    ModalAnswers answers;
    const QString tooLong = path(QString(253, u'x')); // with its suffix, longer than a name may be
    fileCommand(main()->sav, tooLong, answers);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(tooLong + ".jpg"));
    EXPECT_EQ(readAll(path("cat.jpg")), m_oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), m_entries);
    EXPECT_TRUE(sameImage(surface().image(), drawn));
}

TEST_F(FailingDisks, OntoAFullFileSystem)
{
    const QString mounted = qEnvironmentVariable(FullDiskVariable);
    if (mounted.isEmpty()) {
        rerunOnASmallFileSystem("FailingDisks.OntoAFullFileSystem");
        return;
    }

    // In the child, on the small file system.
    drawBar();
    for (const Command& c : commands()) {
        QFile::remove(QDir(mounted).filePath("filler"));
        oldPicture(mounted, c.file);
        fill(mounted);
        commandFails<Nothing>(c, mounted);
    }
}

// Each failure has its own number and the system's words, with the path once.
TEST_F(FailingDisks, EachFailureSaysWhatWentWrongInTheSystemsWords)
{
    const QString mounted = qEnvironmentVariable(FullDiskVariable);
    if (mounted.isEmpty())
        rerunOnASmallFileSystem("FailingDisks.EachFailureSaysWhatWentWrongInTheSystemsWords");
    drawBar();
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                          | QFileDevice::ExeOther;
    const struct {
        const char* failure;
        QString typed;
        std::function<void()> prepare;
        std::function<std::shared_ptr<void>()> during;
        int number;
        const char* words;
        bool onTheSmallFileSystem = false;
    } cases[] = {
        {"a read-only folder", path("locked/cat"),
         [&] {
             QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner);
             QFile::setPermissions(path("locked"), readable);
         },
         [] { return std::make_shared<AsUnprivilegedUser>(); }, 70, "Permission denied"},
        {"a write that fails midway", path("cat"), [] {}, [] { return std::make_shared<FileSizeLimit>(16 * 1024); },
         75, "File too large"},
        {"a name the file system refuses", path(QString(253, u'x')), [] {}, [] { return nullptr; }, 52,
         "File name too long"},
        {"a full file system", QDir(mounted).filePath("cat"), [&] { fill(mounted); }, [] { return nullptr; }, 61,
         "No space left on device", true},
    };
    for (const auto& c : cases) {
        if (c.onTheSmallFileSystem == mounted.isEmpty())
            continue; // the small file system's case runs in the child, and only it
        c.prepare();
        ModalAnswers answers;
        {
            const std::shared_ptr<void> failing = c.during();
            fileCommand(main()->sav, c.typed, answers);
        }
        ASSERT_EQ(answers.boxes.size(), 1u) << c.failure;
        EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Error: %1").arg(c.number)) << c.failure;
        EXPECT_EQ(answers.boxes[0].text, QStringLiteral("%1: %2.jpg").arg(QString::fromLatin1(c.words), c.typed))
            << c.failure;
    }
    QFile::setPermissions(path("locked"), readable | QFileDevice::WriteOwner);
}

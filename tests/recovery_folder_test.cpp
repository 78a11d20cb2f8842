#include "document/recovery.h"
#include "main_window.h"
#include "test_util.h"

#include <QDir>

// Where the recovery copy goes, and a drawing that goes on without one when
// there is no data folder to write it to.

namespace {

// Sets or unsets an environment variable for a test's length.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const char* value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentChange()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

struct FolderCase {
    const char* home;    // nullptr: unset
    const char* xdgData; // nullptr: unset
    const char* expectedStart; // nullptr: no folder
};

class DataFolder : public ::testing::TestWithParam<FolderCase> {};

INSTANTIATE_TEST_SUITE_P(Recovery, DataFolder,
                         ::testing::Values(FolderCase{"/home/ann", nullptr, "/home/ann/.local/share/"},
                                           FolderCase{nullptr, "/srv/data", "/srv/data/"},
                                           FolderCase{"", "/srv/data", "/srv/data/"},
                                           FolderCase{nullptr, nullptr, nullptr},
                                           FolderCase{"", nullptr, nullptr},
                                           // The toolkit ignores a relative XDG_DATA_HOME.
                                           FolderCase{nullptr, "data", nullptr}));

// The main window with a recovery whose folder cannot be used.
class RecoveryWithoutFolder : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeAll(path("file"), "not a folder"));
        // No folder at all, or one under a file: not even root can make that.
        folder = GetParam() ? path("file/pictra") : QString();
        recovery = std::make_unique<Recovery>(folder);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        recovery.reset();
    }
    // The check's output on standard error.
    std::string check()
    {
        ::testing::internal::CaptureStderr();
        recovery->check();
        recovery->waitForWrite();
        return ::testing::internal::GetCapturedStderr();
    }

    QString folder;
    std::unique_ptr<Recovery> recovery;
};

INSTANTIATE_TEST_SUITE_P(Recovery, RecoveryWithoutFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Unwritable" : "NoHome";
                         });

} // namespace

TEST_P(DataFolder, FollowsHomeAndXdgDataHome)
{
    const FolderCase& c = GetParam();
    const EnvironmentChange home("HOME", c.home);
    const EnvironmentChange data("XDG_DATA_HOME", c.xdgData);
    const QString folder = Recovery::defaultFolder();
    if (c.expectedStart)
        EXPECT_TRUE(folder.startsWith(QLatin1String(c.expectedStart))) << folder.toStdString();
    else
        EXPECT_EQ(folder.toStdString(), "");
}

TEST_P(RecoveryWithoutFolder, TheDrawingGoesOnWithOneLineOnStandardError)
{
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
    };
    const std::string hereBefore = entries(QDir::currentPath());
    drawBar();
    const std::string said = check();
    const std::string expected = GetParam()
        ? "pictra: no recovery copy is kept: " + folder.toStdString() + " cannot be written\n"
        : "pictra: no recovery copy is kept: no data folder (HOME is not set)\n";
    EXPECT_EQ(said, expected);

    // Said once, not at every change.
    drawBar(60);
    EXPECT_EQ(check(), "");

    // Saving works as ever.
    ModalAnswers answers;
    fileCommand(main()->sav, path("cat"), answers);
    EXPECT_EQ(readAll(path("cat.jpg")).left(2), "BM");
    EXPECT_EQ(check(), "");

    // Nothing was written in the current folder instead, and nothing is offered.
    EXPECT_EQ(entries(QDir::currentPath()), hereBefore);
    EXPECT_FALSE(recovery->takeOrphan().has_value());
    EXPECT_EQ(entries(dir.path()), "cat.jpg file");
}

#include "app/commandline.h"

#include <gtest/gtest.h>

// The program's arguments, read before any window exists.

using pictra::CommandLine;
using Action = CommandLine::Action;

namespace {

struct ArgumentCase {
    const char* what;
    QStringList arguments; // after the program's name
    Action action;
    QString file;     // Run
    int exitCode;
    QString firstLine; // of the output (Help, Version) or of the error (Error)
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.what; }

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

const QString TryHelp = QStringLiteral("Try 'pictra --help' for more information.");

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    ::testing::Values(
        ArgumentCase{"none", {}, Action::Run, {}, 0, {}},
        ArgumentCase{"a file", {"cat.bmp"}, Action::Run, "cat.bmp", 0, {}},
        ArgumentCase{"a path with blanks", {"/tmp/my pictures/cat.bmp"}, Action::Run, "/tmp/my pictures/cat.bmp", 0, {}},
        ArgumentCase{"a dash file after --", {"--", "-odd.bmp"}, Action::Run, "-odd.bmp", 0, {}},
        ArgumentCase{"-- alone", {"--"}, Action::Run, {}, 0, {}},
        ArgumentCase{"a toolkit option and a file", {"-platform", "xcb", "cat.bmp"}, Action::Run, "cat.bmp", 0, {}},
        ArgumentCase{"a session restart", {"-session", "1abc", "cat.bmp"}, Action::Run, "cat.bmp", 0, {}},
        ArgumentCase{"--help", {"--help"}, Action::Help, {}, 0, "Usage: pictra [options] [--] [FILE]"},
        ArgumentCase{"-h with a file", {"cat.bmp", "-h"}, Action::Help, {}, 0, "Usage: pictra [options] [--] [FILE]"},
        ArgumentCase{"--version", {"--version"}, Action::Version, {}, 0, "pictra " PICTRA_TEST_VERSION},
        ArgumentCase{"-v", {"-v"}, Action::Version, {}, 0, "pictra " PICTRA_TEST_VERSION},
        ArgumentCase{"an unknown option", {"--bogus"}, Action::Error, {}, 2, "pictra: Unknown option 'bogus'."},
        ArgumentCase{"a dash file without --", {"-odd.bmp"}, Action::Error, {}, 2, "pictra: Unknown option 'odd.bmp'."},
        ArgumentCase{"a toolkit option without its value", {"-platform"}, Action::Error, {}, 2,
                     "pictra: Missing value after '-platform'."},
        ArgumentCase{"two files", {"a.bmp", "b.bmp"}, Action::Error, {}, 2, "pictra: one file at most, 2 given."}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace

TEST_P(Arguments, GiveTheActionTheFileAndTheTexts)
{
    const ArgumentCase& c = GetParam();
    const CommandLine line = pictra::parseCommandLine(QStringList{"/usr/bin/pictra"} + c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.exitCode, c.exitCode);
    switch (c.action) {
    case Action::Run:
        EXPECT_TRUE(line.output.isEmpty());
        EXPECT_TRUE(line.error.isEmpty());
        break;
    case Action::Help:
    case Action::Version:
        // Standard output only, whole lines.
        EXPECT_EQ(line.output.section(u'\n', 0, 0), c.firstLine);
        EXPECT_TRUE(line.output.endsWith(u'\n'));
        EXPECT_TRUE(line.error.isEmpty());
        break;
    case Action::Error:
        // One line saying what is wrong, then the usage hint, on standard error.
        EXPECT_EQ(line.error, c.firstLine + u'\n' + TryHelp + u'\n');
        EXPECT_TRUE(line.output.isEmpty());
        break;
    }
}

TEST(CommandLineHelp, NamesTheFileAndEveryOptionButTheToolkitsOwn)
{
    const QString help = pictra::parseCommandLine({"pictra", "--help"}).output;
    for (const char* shown : {"FILE", "-h, --help", "-v, --version"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown << " in:\n" << help.toStdString();
    for (const char* hidden : {"platform", "session", "<executable_name>"})
        EXPECT_FALSE(help.contains(QLatin1String(hidden))) << hidden << " in:\n" << help.toStdString();
}

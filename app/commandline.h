#pragma once

#include <QString>
#include <QStringList>

namespace pictra {

// What the command line asks for, read before the GUI starts, so that --help,
// --version and a mistake need no display.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;     // Run: the picture to open at start, empty for none
    QString output;   // Help, Version: for standard output
    QString error;    // Error: for standard error
    int exitCode = 0; // Help, Version, Error: what the program ends with
};

// arguments as QCoreApplication gives them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);

// The program's own command line, parsed; help, version and errors are
// printed here.
CommandLine readCommandLine(int argc, char** argv);

} // namespace pictra

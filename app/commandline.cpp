#include "app/commandline.h"

#include <QCommandLineParser>
#include <cstdio>

namespace pictra {

namespace {
const QString Name = QStringLiteral("pictra");
const QString Usage = QStringLiteral("Usage: pictra [options] [--] [FILE]");

// The toolkit's own options: QApplication takes them from the arguments
// later (a session manager restarts the program with -session ID).
const QStringList QtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
    "title",    "qwindowtitle",       "qwindowicon",   "style",  "stylesheet", "session", "name"};
const QStringList QtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};
} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Single-dash words are the toolkit's long options (-platform xcb); a file
    // named "-odd.bmp" comes after "--".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Pictra paints pictures with the mouse."));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({"v", "version"}, QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : QtOptionsWithValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : QtFlags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The picture to open at start."),
                                 QStringLiteral("[FILE]"));

    CommandLine line;
    const auto fail = [&line](const QString& why) {
        line.action = CommandLine::Action::Error;
        line.error = QStringLiteral("%1: %2\nTry 'pictra --help' for more information.\n").arg(Name, why);
        line.exitCode = 2;
        return line;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        // Without a QCoreApplication the parser cannot name the program.
        const QString text = parser.helpText();
        line.action = CommandLine::Action::Help;
        line.output = Usage + text.mid(text.indexOf(u'\n'));
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.output = QStringLiteral("%1 %2\n").arg(Name, QStringLiteral(PICTRA_VERSION));
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("one file at most, %1 given.").arg(files.size()));
    line.file = files.value(0);
    return line;
}

CommandLine readCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    if (!line.output.isEmpty())
        std::fputs(line.output.toLocal8Bit().constData(), stdout);
    if (!line.error.isEmpty())
        std::fputs(line.error.toLocal8Bit().constData(), stderr);
    return line;
}

} // namespace pictra

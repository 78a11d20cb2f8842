#include "app/commandline.h"
#include "app/fontpreload.h"
#include "app/form1.h"
#include "extras/windows.h"
#include "document/filecommands.h"
#include "document/form3.h"
#include "document/recovery.h"
#include "document/recoveryoffer.h"
#include "extras/artwork.h"
#include "extras/style.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <malloc.h>

int main(int argc, char** argv)
{
    // --help, --version and a wrong command line need no display.
    const pictra::CommandLine commandLine = pictra::readCommandLine(argc, argv);
    if (commandLine.action != pictra::CommandLine::Action::Run)
        return commandLine.exitCode;
    // Pictures are megabytes each: every one gets its own mapping, handed back
    // to the system when freed, instead of glibc raising its threshold after
    // the first such free and keeping the later ones in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    pictra::FontPreload fonts;
    QApplication app(argc, argv);
    pictra::useProgramStyle();
    // WM_CLASS and the desktop entry the taskbar matches the windows with.
    QCoreApplication::setApplicationName(QStringLiteral("pictra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pictra.Pictra"));
    // Every window carries the application icon.
    QApplication::setWindowIcon(pictra::applicationIcon());
    // Closing the main window leaves its exit confirmation: only the
    // confirmation's "Yes" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { pictra::sessionEnding(); });
    // Kept while the drawing has changes not in a file, for a run that ends abnormally.
    pictra::Recovery recovery;
    pictra::tellWhenRecoveryStops(recovery);
    fonts.wait();
    pictra::Form1& window = pictra::windows::load<pictra::Form1>();
    window.showMaximizedAtStart();
    QTimer::singleShot(0, &window, [&window, &recovery] { pictra::offerRecovery(&window, window.editor(), recovery); });
    // pictra FILE: opened as File > Open opens it, once the window is up.
    if (!commandLine.file.isEmpty())
        window.fileCommands().openPath(commandLine.file);
    const int result = app.exec();
    pictra::windows::unloadAll();
    // The exit confirmation's "Yes" ends normally: nothing to recover.
    if (result == 0)
        recovery.discard();
    return result;
}

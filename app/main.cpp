#include "app/form1.h"
#include "app/windows.h"
#include "document/filecommands.h"
#include "document/form3.h"
#include "extras/artwork.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // WM_CLASS and the desktop entry the taskbar matches the windows with.
    QCoreApplication::setApplicationName(QStringLiteral("pictra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pictra.Pictra"));
    // Every window carries the application icon.
    QApplication::setWindowIcon(pictra::applicationIcon());
    // Closing the main window leaves its exit confirmation: only the
    // confirmation's "Yes" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { pictra::sessionEnding(); });
    pictra::Form1& main = pictra::windows::load<pictra::Form1>();
    main.showMaximizedAtStart();
    // pictra FILE: opened as File > Open opens it, once the window is up.
    if (const QStringList args = QCoreApplication::arguments(); args.size() > 1)
        main.fileCommands().openPath(args.at(1));
    const int result = app.exec();
    pictra::windows::unloadAll();
    return result;
}

#include "app/form1.h"
#include "app/windows.h"
#include "document/form3.h"
#include "extras/artwork.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every window carries the application icon.
    QApplication::setWindowIcon(pictra::applicationIcon());
    // Closing the main window leaves its exit confirmation: only the
    // confirmation's "Yes" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { pictra::sessionEnding(); });
    pictra::windows::load<pictra::Form1>().showMaximizedAtStart();
    const int result = app.exec();
    pictra::windows::unloadAll();
    return result;
}

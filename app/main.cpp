#include "app/form1.h"
#include "app/windows.h"
#include "extras/artwork.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every window carries the application icon.
    QApplication::setWindowIcon(pictra::applicationIcon());
    pictra::Form1 form;
    form.showMaximizedAtStart();
    const int result = app.exec();
    pictra::windows::unloadAll();
    return result;
}

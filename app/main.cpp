#include "app/form1.h"
#include "app/windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pictra::Form1 form;
    form.showMaximized();
    const int result = app.exec();
    pictra::windows::unloadAll();
    return result;
}

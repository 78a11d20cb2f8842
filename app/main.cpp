#include "app/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pictra::Form1 form;
    form.showMaximized();
    return app.exec();
}

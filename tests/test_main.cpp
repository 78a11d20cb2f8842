#include "test_util.h"

#include <gtest/gtest.h>

#ifdef PICTRA_CORE_TESTS
// Suites of the widget-free core need no more than a GUI application.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include "extras/style.h"
#include "extras/windows.h"

#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char** argv)
{
    // Headless unless the caller asks for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
#ifndef PICTRA_CORE_TESTS
    pictra::useProgramStyle();
#endif
    const OwnWorkFolder work;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifndef PICTRA_CORE_TESTS
    pictra::windows::unloadAll();
#endif
    return result;
}

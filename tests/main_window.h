#pragma once

#include "app/form1.h"
#include "extras/windows.h"
#include "document/filecommands.h"
#include "editor/picdraw.h"
#include "extras/flatfield.h"
#include "modal.h"
#include "test_util.h"

#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pictra;

// The program's own main window, loaded as the program loads it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { showMain(); }
    void TearDown() override
    {
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Form1& showMain()
    {
        Form1& f = windows::load<Form1>();
        f.showMaximizedAtStart();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }
    static Form1* main() { return windows::loaded<Form1>(); }
    static Surface& surface() { return main()->editor().surface; }

    // A red bar on the surface, drawn with the real pointer.
    static void drawBar(int y = 30)
    {
        Form1& f = *main();
        f.editor().state.tool = 12;
        f.sizer->setText("60");
        QTest::mousePress(f.picDraw, Qt::LeftButton, {}, QPoint(20, y));
        QTest::mouseMove(f.picDraw, QPoint(120, y));
        QTest::mouseRelease(f.picDraw, Qt::LeftButton, {}, QPoint(120, y));
        surface().setForeColor(Colour::rgb(255, 0, 0));
        surface().line(20 * 15, y * 15, 120 * 15, y * 15, Colour::rgb(255, 0, 0));
        surface().flush();
    }

    // Work a command does on a worker (a paste's reading, a transform) has
    // ended once its progress window is gone.
    static void waitForWorker(const char* progress)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!main()->findChild<QProgressDialog*>(QLatin1String(progress)), 10000);
        QCoreApplication::processEvents();
    }
    // Edit ▸ Paste, up to the picture put in place.
    static void pasteAndWait()
    {
        main()->pst->trigger();
        waitForWorker("pasteProgress");
    }

    // Runs a file command with the dialog answered by name ("" cancels) and
    // waits for its timer's work.
    void fileCommand(QAction* action, const QString& name, ModalAnswers& answers)
    {
        answers.names.push_back(name);
        QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
        action->trigger();
        if (!name.isEmpty())
            ASSERT_TRUE(done.wait(2000));
        else
            QTest::qWait(40); // a tick, if one had been started
    }

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

inline bool sameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

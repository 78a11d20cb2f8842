#include "app/form1.h"
#include "extras/windows.h"
#include "colour/custom.h"
#include "document/filecommands.h"
#include "document/form3.h"
#include "document/frmoptions.h"
#include "document/old.h"
#include "document/picturefile.h"
#include "editor/picdraw.h"
#include "extras/clicklabel.h"
#include "extras/flatfield.h"
#include "history/undoring.h"
#include "main_window.h"
#include "modal.h"
#include "test_util.h"

#include <QAction>
#include <QClipboard>
#include <functional>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QUrl>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

using namespace pictra;

using Document = MainWindowTest;

TEST_F(Document, SaveAppendsItsSuffixAndOpenReadsItBack)
{
    drawBar();
    const QImage drawn = surface().image();
    ModalAnswers answers;
    const struct {
        QAction* action;
        const char* typed;
        const char* written;
        const char* title;
    } cases[] = {
        {main()->sav, "cat", "cat.jpg", "Save"},
        {main()->sav, "cat.jpg", "cat.jpg.jpg", "Save"},
        {main()->ssss, "dog", "dog.pictra", "Save as"},
        {main()->ssss, "dog.pictra", "dog.pictra.pictra", "Save as"},
    };
    for (const auto& c : cases) {
        fileCommand(c.action, path(QString::fromLatin1(c.typed)), answers);
        EXPECT_EQ(answers.dialogTitle, c.title);
        const QByteArray bytes = readAll(path(QString::fromLatin1(c.written)));
        EXPECT_EQ(bytes.left(2), "BM") << c.written;
        EXPECT_TRUE(sameImage(readPicture(path(QString::fromLatin1(c.written)), QSize(5000, 5000)), drawn))
            << c.written;
    }
    EXPECT_FALSE(QFile::exists(path("cat"))); // only the suffixed names

    // Open a .pictra: recognised by its content, drawn over a fresh drawing.
    surface().setPicture(QImage());
    fileCommand(main()->opn, path("dog.pictra"), answers);
    EXPECT_EQ(answers.dialogTitle, "Open");
    EXPECT_TRUE(sameImage(surface().image(), drawn));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(Document, TheDialogKeepsItsFilterTextBetweenCommands)
{
    ModalAnswers answers;
    fileCommand(main()->opn, QString(), answers);
    EXPECT_TRUE(answers.dialogFilters.value(0).startsWith("*.jpg")) << answers.dialogFilters.value(0).toStdString();
    fileCommand(main()->sav, path("a"), answers);
    fileCommand(main()->opn, QString(), answers);
    EXPECT_TRUE(answers.dialogFilters.value(0).startsWith(".jpg "));
    fileCommand(main()->ssss, path("b"), answers);
    fileCommand(main()->opn, QString(), answers);
    EXPECT_TRUE(answers.dialogFilters.value(0).startsWith(".pictra "));
    EXPECT_EQ(main()->fileCommands().fileName(), path("b")); // the name as confirmed, no suffix
}

TEST_F(Document, TheOpenDialogOffersPicturesAndAllFilesAfterTheKeptFilter)
{
    ModalAnswers answers;
    const struct {
        QAction* before; // the command that set the kept filter text
        const char* kept;
    } cases[] = {{nullptr, "*.jpg (*.jpg)"}, {main()->sav, ".jpg (*.jpg)"}, {main()->ssss, ".pictra (*.pictra)"}};
    for (const auto& c : cases) {
        if (c.before)
            fileCommand(c.before, path("saved"), answers);
        fileCommand(main()->opn, QString(), answers);
        ASSERT_EQ(answers.dialogFilters.size(), 3) << answers.dialogFilters.join(" | ").toStdString();
        EXPECT_EQ(answers.dialogFilters[0], c.kept);
        EXPECT_EQ(answers.dialogSelectedFilter, c.kept);
        EXPECT_EQ(answers.dialogFilters[2], "All files (*)");
        const QString& pictures = answers.dialogFilters[1];
        ASSERT_TRUE(pictures.startsWith("Pictures (") && pictures.endsWith(')')) << pictures.toStdString();
        const QStringList patterns = pictures.mid(10).chopped(1).split(u' ');
        // The dialog's patterns heed case: a camera's PHOTO.JPG must be listed too.
        for (const char* pattern : {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.JPG", "*.BMP", "*.pictra"})
            EXPECT_TRUE(patterns.contains(pattern)) << pattern << " in " << pictures.toStdString();
        EXPECT_FALSE(patterns.contains("*")) << pictures.toStdString();
    }
}

TEST_F(Document, ACancelledDialogChangesNothing)
{
    drawBar();
    const QImage drawn = surface().image();
    ModalAnswers answers;
    fileCommand(main()->sav, path("kept"), answers);
    const QByteArray saved = readAll(path("kept.jpg"));
    drawBar(60);
    const QImage later = surface().image();
    for (QAction* action : {main()->opn, main()->sav, main()->ssss}) {
        fileCommand(action, QString(), answers);
        EXPECT_TRUE(sameImage(surface().image(), later));
    }
    EXPECT_EQ(readAll(path("kept.jpg")), saved);
    EXPECT_FALSE(QFile::exists(path("kept.pictra")));
    EXPECT_FALSE(QFile::exists(path(".jpg")));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_FALSE(sameImage(drawn, later));
}

TEST_F(Document, OpenIsUndoneLikeAnyWholePictureChange)
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    writeBitmap(picture, path("green.bmp"));
    drawBar();
    const QImage drawn = surface().image();
    ModalAnswers answers;
    fileCommand(main()->opn, path("green.bmp"), answers);
    EXPECT_EQ(surface().image().pixel(10, 10), qRgb(0, 128, 0));
    EXPECT_EQ(surface().image().pixel(60, 10), qRgb(255, 255, 255));
    main()->und->trigger();
    EXPECT_TRUE(sameImage(surface().image(), drawn));
}

TEST_F(Document, AFileThatCannotBeOpenedShowsTheBoxOnceAndKeepsTheDrawing)
{
    drawBar();
    const QImage drawn = surface().image();
    ASSERT_TRUE(writeAll(path("notes.jpg"), "no picture here\n"));
    writeBitmap(QImage(30, 30, QImage::Format_RGB32), path("cut.bmp"));
    QFile cut(path("cut.bmp"));
    ASSERT_TRUE(cut.resize(200));

    for (const char* name : {"notes.jpg", "cut.bmp"}) {
        for (const auto button : {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}) {
            ModalAnswers answers;
            answers.button = button;
            fileCommand(main()->opn, path(QString::fromLatin1(name)), answers);
            ASSERT_EQ(answers.boxes.size(), 1u) << name;
            EXPECT_EQ(answers.boxes[0].title, "Error: 481");
            EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(answers.boxes[0].text.contains(path(QString::fromLatin1(name))));
            EXPECT_TRUE(sameImage(surface().image(), drawn)) << name;
            EXPECT_FALSE(main()->fileCommands().opener.isActive());
        }
    }
}

TEST_F(Document, AFailedSaveShowsTheBoxAndTheProgramRunsOn)
{
    drawBar();
    const QImage drawn = surface().image();
    ModalAnswers answers;
    // The dialog takes the name; with its suffix the file system refuses it.
    const QString tooLong = path(QString(253, u'x'));
    fileCommand(main()->sav, tooLong, answers);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].title.startsWith("Error: "));
    EXPECT_TRUE(answers.boxes[0].text.contains(tooLong + ".jpg"));
    EXPECT_TRUE(sameImage(surface().image(), drawn));
    // And the next save works.
    fileCommand(main()->sav, path("cat"), answers);
    EXPECT_EQ(readAll(path("cat.jpg")).left(2), "BM");
}

// The suffix is added after the dialog has closed, so the save itself asks
// before it replaces a file that is not the drawing's own.
TEST_F(Document, SaveAsksBeforeReplacingAnotherFile)
{
    const QByteArray photo = "\xFF\xD8\xFF\xE0 a photo's bytes";
    const struct {
        QAction* action;
        const char* typed;
        const char* written;
        bool exists;   // a file of that name is there before
        bool own;      // written by this drawing's previous save
        QMessageBox::StandardButton answer;
        bool asked;
        bool replaced;
    } cases[] = {
        {main()->sav, "new", "new.jpg", false, false, QMessageBox::No, false, true},
        {main()->sav, "holiday", "holiday.jpg", true, false, QMessageBox::No, true, false},
        {main()->sav, "holiday", "holiday.jpg", true, false, QMessageBox::Yes, true, true},
        {main()->ssss, "trip", "trip.pictra", true, false, QMessageBox::No, true, false},
        {main()->sav, "mine", "mine.jpg", true, true, QMessageBox::No, false, true},
    };
    int bar = 20;
    for (const auto& c : cases) {
        const QString written = path(QString::fromLatin1(c.written));
        const QString typed = path(QString::fromLatin1(c.typed));
        ModalAnswers answers;
        answers.button = c.answer;
        QFile::remove(written);
        if (c.own) {
            fileCommand(c.action, typed, answers);
        } else if (c.exists) {
            ASSERT_TRUE(writeAll(written, photo));
        }
        const QByteArray before = readAll(written);
        drawBar(bar += 12);
        const QImage drawn = surface().image();
        fileCommand(c.action, typed, answers);

        ASSERT_EQ(answers.boxes.size(), c.asked ? 1u : 0u) << c.written;
        if (c.asked) {
            EXPECT_EQ(answers.boxes[0].title, "Save");
            EXPECT_EQ(answers.boxes[0].text, written);
            EXPECT_EQ(answers.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(answers.boxes[0].defaultButton, QMessageBox::No);
        }
        if (c.replaced)
            EXPECT_TRUE(sameImage(readPicture(written, QSize(5000, 5000)), drawn)) << c.written;
        else
            EXPECT_EQ(readAll(written), before) << c.written;
        EXPECT_TRUE(sameImage(surface().image(), drawn)) << c.written;
    }

    // A file opened is the drawing's own too.
    ModalAnswers answers;
    fileCommand(main()->opn, path("holiday.jpg"), answers);
    drawBar(bar += 12);
    fileCommand(main()->sav, path("holiday"), answers);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(sameImage(readPicture(path("holiday.jpg"), QSize(5000, 5000)), surface().image()));
}

TEST_F(Document, ConfirmationsAreDesignedAsTheyStand)
{
    main()->ne->trigger();
    old* n = windows::loaded<old>();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->windowTitle(), "Form4");
    EXPECT_TRUE(n->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE((n->windowFlags() & Qt::WindowType_Mask) == Qt::Tool); // in the taskbar
    main()->ext->trigger();
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(e->windowFlags() & Qt::WindowType_Mask, Qt::Tool); // not in the taskbar
    for (Confirmation* c : std::initializer_list<Confirmation*>{n, e}) {
        EXPECT_EQ(c->size(), QSize(519, 203));
        EXPECT_EQ(c->Label1->text(), "Are You Sure ?");
        EXPECT_EQ(c->Label2->text(), "Yes");
        EXPECT_EQ(c->Label3->text(), "No");
        const QRect available = c->screen()->availableGeometry();
        EXPECT_LE(std::abs(c->frameGeometry().center().x() - available.center().x()), 1);
    }
    EXPECT_EQ(e->sav.tag, "0");
}

TEST_F(Document, ClosingTheMainWindowKeepsTheDrawingForNo)
{
    drawBar();
    const QImage drawn = surface().image();
    main()->editor().state.tool = 2;
    main()->sizer->setText("500");
    QTest::mouseClick(main()->lblColor(0), Qt::LeftButton);
    ASSERT_EQ(main()->editor().state.selet, Colour::rgb(255, 0, 0));

    main()->windowHandle()->close(); // as the close button does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main(), nullptr);
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->sav.tag, "1");
    QTest::mouseClick(e->Label3, Qt::LeftButton); // "No"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<Form3>(), nullptr);
    ASSERT_NE(main(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
    EXPECT_TRUE(main()->isMaximized());
    EXPECT_TRUE(sameImage(surface().image().copy(QRect(QPoint(), drawn.size())), drawn));
    // Everything else starts again from the design.
    EXPECT_EQ(main()->editor().state.tool, 9);
    EXPECT_EQ(main()->sizer->text(), "100");
    EXPECT_EQ(main()->editor().state.selet, Colour::rgb(0, 0, 0));
}

TEST_F(Document, NewThenNoOnTheExitConfirmationPutsTheOldDrawingOnTheFreshWindow)
{
    drawBar();
    const QImage drawn = surface().image();
    Form1* before = main();
    QTest::mouseClick(main()->Label3, Qt::LeftButton); // the "Transparency" caption
    old* n = windows::loaded<old>();
    ASSERT_NE(n, nullptr);
    QTest::mouseClick(n->Label2, Qt::LeftButton); // "Yes"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<old>(), nullptr);
    ASSERT_NE(main(), nullptr);
    EXPECT_NE(main(), before);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
    EXPECT_EQ(paintedPixels(surface().image()), 0);
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->sav.tag, "1");

    // Undo on the fresh window brings the old drawing back, and redo the new one.
    main()->und->trigger();
    EXPECT_TRUE(sameImage(surface().image(), drawn));
    main()->red->trigger();
    EXPECT_EQ(paintedPixels(surface().image()), 0);

    QTest::mouseClick(e->Label3, Qt::LeftButton); // "No" on the exit confirmation
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<Form3>(), nullptr);
    EXPECT_TRUE(sameImage(surface().image(), drawn));
}

TEST_F(Document, TheExitConfirmationsRestoreIsUndoneLikeAnyWholePictureChange)
{
    drawBar();
    const QImage first = surface().image();
    main()->ne->trigger();
    QTest::mouseClick(windows::loaded<old>()->Label2, Qt::LeftButton); // "Yes"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
    drawBar(80); // on the fresh window
    const QImage second = surface().image();
    ASSERT_FALSE(sameImage(first, second));

    QTest::mouseClick(windows::loaded<Form3>()->Label3, Qt::LeftButton); // "No"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sameImage(surface().image(), first));
    QTest::keyClick(main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sameImage(surface().image(), second)) << "the drawing the restore replaced";
    QTest::keyClick(main(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(sameImage(surface().image(), first));
}

TEST_F(Document, CustomColoursOpenAcrossNewAppliesToTheFreshWindow)
{
    QTest::mouseClick(main()->Image2, Qt::LeftButton, {}, QPoint(5, 5));
    Custom* c = windows::loaded<Custom>();
    ASSERT_NE(c, nullptr);
    main()->ne->trigger();
    QTest::mouseClick(windows::loaded<old>()->Label2, Qt::LeftButton); // "Yes"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(windows::loaded<Custom>(), c);

    c->red->setValue(200);
    QTest::mouseClick(c->Label7, Qt::LeftButton, {}, QPoint(3, 3)); // "Apply"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<Custom>(), nullptr);
    EXPECT_EQ(main()->editor().state.selet, Colour::rgb(200, 0, 0));
    EXPECT_EQ(surface().foreColor(), Colour::rgb(200, 0, 0));
    EXPECT_EQ(main()->pallet->backColor(), Colour::rgb(200, 0, 0));
    EXPECT_TRUE(main()->pallet->isVisible());
}

TEST_F(Document, NoOnNewAndNoOnExitOnlyClose)
{
    drawBar();
    const QImage drawn = surface().image();
    Form1* before = main();
    main()->ne->trigger();
    QTest::mouseClick(windows::loaded<old>()->Label3, Qt::LeftButton);
    main()->ext->trigger();
    QTest::mouseClick(windows::loaded<Form3>()->Label3, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::loaded<old>(), nullptr);
    EXPECT_EQ(windows::loaded<Form3>(), nullptr);
    EXPECT_EQ(main(), before);
    EXPECT_TRUE(sameImage(surface().image(), drawn));
}

TEST_F(Document, YesOnTheExitConfirmationEndsTheProgram)
{
    main()->ext->trigger();
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    QEventLoop loop; // stands for the program's own loop
    QTimer::singleShot(0, e, [e] { QTest::mouseClick(e->Label2, Qt::LeftButton); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
    EXPECT_EQ(loop.exec(), 0);
    // The program would end here. Ending the application's own loop once
    // more clears the request, so the dialogs of later tests run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(Document, TheSessionEndLeavesTheProgramOnTheConfirmation)
{
    drawBar();
    const QImage drawn = surface().image();
    sessionEnding();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main(), nullptr);
    Form3* e = windows::loaded<Form3>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(sameImage(e->sav.picture.toImage(), drawn));
}

TEST_F(Document, DimensionsAreCheckedBeforeTheSurfaceTakesThem)
{
    const struct {
        const char* width;
        const char* height;
        double setWidth; // 0: refused, the window stays
        double setHeight;
        int boxes;
    } cases[] = {
        {"250", "250", 250, 250, 0},
        {"18735", "10215", 18735, 10215, 0},
        {"249", "3000", 0, 0, 0},
        {"18736", "3000", 0, 0, 0},
        {"3000", "249", 0, 0, 0},
        {"3000", "10216", 0, 0, 0},
        {"0", "3000", 0, 0, 0},
        {"300.9", "3000", 300, 3000, 0},
        {" 400 ", "3000", 400, 3000, 0},
        {"abc", "3000", 0, 0, 1},
        {"3000", "", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        QTest::mouseDClick(main()->Label6, Qt::LeftButton);
        frmOptions* w = windows::loaded<frmOptions>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Options");
        const double width = surface().width();
        const double height = surface().height();
        EXPECT_EQ(w->Text1->text(), QString::number(std::floor(width), 'f', 0));
        EXPECT_EQ(w->Text2->text(), QString::number(std::floor(height), 'f', 0));

        w->Text1->setText(QString::fromLatin1(c.width));
        w->Text2->setText(QString::fromLatin1(c.height));
        ModalAnswers answers;
        QTest::mouseClick(w->Label4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(int(answers.boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(answers.boxes[0].title, "Error: 13");
        }
        if (c.setWidth > 0) {
            EXPECT_EQ(windows::loaded<frmOptions>(), nullptr);
            EXPECT_EQ(surface().width(), c.setWidth);
            EXPECT_EQ(surface().height(), c.setHeight);
            // Shown whole, or scrolled where it exceeds the room.
            EXPECT_EQ(main()->picDraw->view().picture(), surface().pixelSize());
        } else {
            ASSERT_EQ(windows::loaded<frmOptions>(), w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->Text1->text(), c.width);
            EXPECT_EQ(w->Text2->text(), c.height);
            EXPECT_EQ(surface().width(), width);
            EXPECT_EQ(surface().height(), height);
            windows::unload<frmOptions>();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A name given at start and a file dropped on the surface open as Open does:
// undoable, and with its error box for a file that is no picture.
class OpenWithoutDialog : public Document, public ::testing::WithParamInterface<const char*> {
protected:
    void open(const QString& file)
    {
        QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
        if (QByteArray(GetParam()) == "drop") {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(file)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(main()->picDraw, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(main()->picDraw, &drop);
            EXPECT_TRUE(drop.isAccepted());
        } else {
            main()->fileCommands().openPath(file);
        }
        ASSERT_TRUE(done.wait(2000));
    }
};

TEST_P(OpenWithoutDialog, OpensThePictureUndoably)
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    writeBitmap(picture, path("green.bmp"));
    drawBar();
    const QImage drawn = surface().image();
    ModalAnswers answers;
    open(path("green.bmp"));
    EXPECT_EQ(surface().image().pixel(10, 10), qRgb(0, 128, 0));
    EXPECT_EQ(surface().image().pixel(60, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(answers.dialogs, 0);
    // Open's dialog then offers that file.
    EXPECT_EQ(main()->fileCommands().fileName(), path("green.bmp"));
    main()->und->trigger();
    EXPECT_TRUE(sameImage(surface().image(), drawn));
}

TEST_P(OpenWithoutDialog, AFileThatIsNoPictureShowsTheBoxAndKeepsTheDrawing)
{
    drawBar();
    const QImage drawn = surface().image();
    ASSERT_TRUE(writeAll(path("notes.jpg"), "no picture here\n"));
    const Fifo pipe(path("pipe.bmp"));
    const struct {
        QString file;
        const char* title;
    } cases[] = {{path("notes.jpg"), "Error: 481"}, {path("missing.bmp"), "Error: 53"}, {path("pipe.bmp"), "Error: 75"}};
    for (const auto& [file, title] : cases) {
        ModalAnswers answers;
        open(file);
        ASSERT_EQ(answers.boxes.size(), 1u) << file.toStdString();
        EXPECT_EQ(answers.boxes[0].title, title);
        EXPECT_TRUE(answers.boxes[0].text.contains(file));
        EXPECT_TRUE(sameImage(surface().image(), drawn));
    }
}

INSTANTIATE_TEST_SUITE_P(StartAndDrop, OpenWithoutDialog, ::testing::Values("start", "drop"));

TEST_F(Document, ADragWithoutALocalFileIsRefused)
{
    for (const QList<QUrl>& urls : {QList<QUrl>{}, QList<QUrl>{QUrl("https://example.org/a.bmp")}}) {
        QMimeData mime;
        mime.setUrls(urls);
        mime.setText("a.bmp");
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(main()->picDraw, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
}

// A read that lasts shows its progress past half a second while the window
// goes on; Escape there cancels it and leaves the drawing as it was. The
// read is the real one, held back until the test lets it go.
TEST_F(Document, AReadThatLastsShowsItsProgressAndEscapeCancelsIt)
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    writeBitmap(picture, path("green.bmp"));
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "let go");
        drawBar();
        const QImage drawn = surface().image();
        QSemaphore release;
        QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
        QElapsedTimer clock;
        clock.start();
        main()->fileCommands().readInBackground(path("green.bmp"), [&release](const QString& file, ReadProgress* p) {
            release.acquire();
            return readPicture(file, WholePicture, p);
        });
        QPointer<QProgressDialog> progress;
        QTRY_VERIFY_WITH_TIMEOUT(
            (progress = main()->findChild<QProgressDialog*>(QStringLiteral("openProgress"))) && progress->isVisible(),
            3000);
        EXPECT_GE(clock.elapsed(), 450);
        EXPECT_EQ(progress->accessibleName(), "Opening");
        EXPECT_TRUE(main()->picDraw->isEnabled()) << "the window goes on while it reads";
        EXPECT_EQ(done.count(), 0);
        if (cancel)
            QTest::keyClick(progress, Qt::Key_Escape);
        release.release();
        ASSERT_TRUE(done.wait(5000));
        EXPECT_TRUE(!progress || !progress->isVisible());
        if (cancel)
            EXPECT_TRUE(sameImage(surface().image(), drawn));
        else
            EXPECT_EQ(surface().image().pixel(10, 10), qRgb(0, 128, 0));
    }
}

// The picture is what Save writes, whatever part of it the window shows.
TEST_F(Document, SaveWritesTheWholePictureWhateverTheWindowShows)
{
    // Every pixel its own colour, so a cut or a shift shows.
    const auto pattern = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8)));
        return image;
    };
    const QImage large = pattern(QSize(3000, 2000));
    const QImage small = pattern(QSize(60, 40));
    writeBitmap(large, path("large.bmp"));
    writeBitmap(small, path("small.bmp"));
    // The rule a resize runs, for a window far smaller than the screen.
    const auto shrinkWindow = [] { main()->layoutRule(8000, 5000); };
    const auto dimensions = [](const char* width, const char* height) {
        main()->dimensions->trigger();
        frmOptions* w = windows::loaded<frmOptions>();
        ASSERT_NE(w, nullptr);
        w->Text1->setText(QString::fromLatin1(width));
        w->Text2->setText(QString::fromLatin1(height));
        QTest::mouseClick(w->Label4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const struct {
        const char* name;
        std::function<void(ModalAnswers&)> steps;
        QSize saved; // empty: the room's size at the start
        const QImage* topLeft; // what the saved picture starts with, if anything
    } cases[] = {
        {"open larger, then shrink the window",
         [&](ModalAnswers& a) {
             fileCommand(main()->opn, path("large.bmp"), a);
             shrinkWindow();
         },
         QSize(3000, 2000), &large},
        {"open smaller than the room", [&](ModalAnswers& a) { fileCommand(main()->opn, path("small.bmp"), a); },
         QSize(), &small},
        {"open larger, then undo",
         [&](ModalAnswers& a) {
             fileCommand(main()->opn, path("large.bmp"), a);
             main()->und->trigger();
         },
         QSize(), nullptr},
        {"paste larger, the picture enlarged",
         [&](ModalAnswers& a) {
             QGuiApplication::clipboard()->setImage(large);
             a.buttons.push_back(QMessageBox::Yes);
             pasteAndWait();
             ASSERT_EQ(a.boxes.size(), 1u);
             EXPECT_EQ(a.boxes[0].title, QStringLiteral("Paste"));
             a.boxes.clear();
         },
         QSize(3000, 2000), &large},
        {"draw, then shrink the window", [&](ModalAnswers&) { drawBar(); shrinkWindow(); }, QSize(), nullptr},
        {"Change Dimensions 400 x 300", [&](ModalAnswers&) { dimensions("6000", "4500"); }, QSize(400, 300),
         nullptr},
        {"Change Dimensions past the room",
         [&](ModalAnswers&) {
             drawBar();
             dimensions("18735", "10215");
             shrinkWindow();
         },
         QSize(1249, 681), nullptr},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window each time, maximised as at start.
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        showMain();
        QTest::qWait(100); // the layout's settling
        const QSize room = surface().pixelSize();
        ModalAnswers answers;
        c.steps(answers);
        EXPECT_TRUE(answers.boxes.empty());
        const QString name = path(QStringLiteral("saved%1").arg(++saved));
        fileCommand(main()->sav, name, answers);
        const QImage written = readPicture(name + ".jpg", WholePicture);
        EXPECT_EQ(written.size(), c.saved.isEmpty() ? room : c.saved);
        if (c.topLeft) {
            const QImage top = written.copy(QRect(QPoint(0, 0), c.topLeft->size()));
            EXPECT_TRUE(sameImage(top, *c.topLeft));
        }
    }
}

#include "document/picturefile.h"
#include "document/recovery.h"
#include "main_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>
#include <memory>

// Copy and Paste through the system clipboard (Qt's own on the offscreen
// platform), with the real main window: a paste is an Open of what the
// clipboard holds.

namespace {

// A picture whose corners, and a pixel beyond any surface, differ.
QImage marked(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(qRgb(0, 0, 192));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(0, 255, 0));
    return image;
}

QMimeData* holding(const QString& format, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(format, bytes);
    return data;
}

QMimeData* listing(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << (p.contains(u':') ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

class Clipboard : public MainWindowTest {
protected:
    // The recovery comes first, as at the program's start.
    void SetUp() override
    {
        recovery = std::make_unique<Recovery>(dir.filePath("state"));
        MainWindowTest::SetUp();
        drawBar();
        drawn = surface().image();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        MainWindowTest::TearDown();
        recovery.reset();
    }

    static void put(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
    // Edit > Paste, its boxes answered.
    void paste() { pasteAndWait(); }
    // A paste is one undo step: undo gives the drawing before it, redo the paste again.
    void expectOneUndoStep()
    {
        main()->und->trigger();
        EXPECT_TRUE(sameImage(surface().image(), drawn)) << "undo gives the drawing before the paste";
        main()->red->trigger();
    }

    std::unique_ptr<Recovery> recovery;
    ModalAnswers answers;
    QImage drawn;
};

} // namespace

TEST_F(Clipboard, CopyGivesTheSurfacesPixelsAndPasteBringsThemBack)
{
    main()->cpy->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), surface().pixelSize());
    EXPECT_TRUE(sameImage(copied, drawn));

    drawBar(80);
    ASSERT_FALSE(sameImage(surface().image(), drawn));
    const QImage before = surface().image();
    paste();
    EXPECT_TRUE(sameImage(surface().image(), drawn));
    main()->und->trigger();
    EXPECT_TRUE(sameImage(surface().image(), before));
    EXPECT_TRUE(answers.boxes.empty());
}

// Another program's picture comes as a file's bytes: whatever the format,
// the pasted pixels are what Open shows of the same file, in one undo step.
TEST_F(Clipboard, APastedPictureIsWhatOpenShowsOfTheSameFile)
{
    const QSize shown = surface().pixelSize();
    QImage transparent = marked(QSize(40, 30), QImage::Format_ARGB32);
    transparent.setPixel(5, 5, qRgba(0, 0, 0, 0));
    transparent.setPixel(6, 5, qRgba(200, 0, 0, 128));
    const struct {
        const char* name;
        QString format;
        QImage image;
    } cases[] = {
        {"larger than the surface", "image/png", marked(shown + QSize(30, 20))},
        {"smaller", "image/png", marked(QSize(30, 20))},
        {"transparent", "image/png", transparent},
        {"a bitmap", "image/bmp", marked(QSize(33, 17))},
        {"a JPEG", "image/jpeg", marked(QSize(64, 48))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encoded(c.image, QImageReader::imageFormatsForMimeType(c.format.toLatin1()).value(0));
        put(holding(c.format, bytes));
        // A picture larger than the drawing may enlarge it.
        const bool larger = c.image.width() > shown.width();
        if (larger)
            answers.buttons.push_back(QMessageBox::Yes);
        paste();
        EXPECT_EQ(answers.boxes.size(), larger ? 1u : 0u);
        answers.boxes.clear();
        // It floats over the drawing at the top left shown.
        const QImage pasted = main()->editor().selection.pixels();
        ASSERT_EQ(pasted.size(), c.image.size());
        EXPECT_EQ(main()->editor().selection.rect().topLeft(), QPoint(0, 0));
        EXPECT_TRUE(sameImage(surface().image().copy(QRect(QPoint(0, 0), pasted.size())), pasted));
        expectOneUndoStep();

        ASSERT_TRUE(writeAll(path("same"), bytes));
        fileCommand(main()->opn, path("same"), answers);
        EXPECT_TRUE(sameImage(pasted, surface().image().copy(QRect(QPoint(0, 0), pasted.size()))));
        EXPECT_TRUE(answers.boxes.empty());
        main()->und->trigger();
        main()->und->trigger();
        ASSERT_TRUE(sameImage(surface().image(), drawn));
    }
    // Exact pixels of the transparent one: transparency over white.
    put(holding("image/png", encoded(transparent, "png")));
    paste();
    const QImage pasted = surface().image();
    EXPECT_EQ(pasted.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pasted.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(pasted.pixel(39, 29), qRgb(0, 255, 0));
    EXPECT_EQ(pasted.pixel(40, 29), drawn.pixel(40, 29)) << "beyond the pasted picture, the drawing";
    EXPECT_EQ(pasted.pixel(40, 30), drawn.pixel(40, 30));
}

TEST_F(Clipboard, ThePictureIsTakenInALosslessFormatFirst)
{
    auto* data = new QMimeData;
    data->setData("image/jpeg", encoded(marked(QSize(20, 20)), "jpeg"));
    data->setData("image/png", encoded(marked(QSize(20, 20)), "png"));
    put(data);
    paste();
    EXPECT_EQ(surface().image().pixel(19, 19), qRgb(0, 255, 0));
    EXPECT_EQ(surface().image().pixel(10, 10), qRgb(0, 0, 192));
}

// Each question goes to the clipboard's owner, who may answer late or
// never: a paste asks for the formats and for one format's data, and an
// empty answer pastes nothing rather than asking for another format.
TEST_F(Clipboard, APasteAsksForOneFormatsDataOnly)
{
    struct Noting : QMimeData {
        mutable QStringList asked;
        QVariant retrieveData(const QString& format, QMetaType type) const override
        {
            asked << format;
            return QMimeData::retrieveData(format, type);
        }
    };
    const QByteArray png = encoded(marked(QSize(20, 20)), "png");
    const QByteArray bmp = encoded(marked(QSize(30, 30)), "bmp");
    const struct {
        const char* name;
        QList<std::pair<QString, QByteArray>> offered;
        QString asked;
        bool pasted;
    } cases[] = {
        {"an empty PNG before a BMP", {{"image/png", {}}, {"image/bmp", bmp}}, "image/png", false},
        {"a BMP before a JPEG and a file list",
         {{"image/jpeg", encoded(marked(QSize(20, 20)), "jpeg")}, {"image/bmp", bmp}, {"text/uri-list", "file:///a"}},
         "image/bmp", true},
        {"a file list", {{"text/uri-list", QUrl::fromLocalFile(path("g.png")).toEncoded() + "\r\n"}},
         "text/uri-list", true},
    };
    ASSERT_TRUE(writeAll(path("g.png"), png));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new Noting;
        for (const auto& [format, bytes] : c.offered)
            data->setData(format, bytes);
        data->asked.clear();
        put(data);
        paste();
        EXPECT_EQ(data->asked, QStringList{c.asked});
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(!sameImage(surface().image(), drawn), c.pasted);
        if (c.pasted)
            main()->und->trigger();
    }
}

TEST_F(Clipboard, APictureOpenWouldRefuseIsRefusedWithItsBox)
{
    const QByteArray bitmap = encoded(marked(QSize(30, 30)), "bmp");
    const struct {
        const char* name;
        QString format;
        QByteArray bytes;
    } cases[] = {
        {"no picture", "image/png", "no picture here\n"},
        {"too wide", "image/png", encoded(QImage(MaxPictureSide + 1, 1, QImage::Format_Mono), "png")},
        {"too tall", "image/bmp", encoded(QImage(1, MaxPictureSide + 1, QImage::Format_Mono), "bmp")},
        {"cut short", "image/bmp", bitmap.left(200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.boxes.clear();
        put(holding(c.format, c.bytes));
        paste();
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].title, "Error: 481");
        EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(answers.boxes[0].text.contains("Clipboard")) << answers.boxes[0].text.toStdString();
        EXPECT_TRUE(sameImage(surface().image(), drawn));
    }
    // No undo step was added: one undo takes the bar away.
    main()->und->trigger();
    EXPECT_EQ(paintedPixels(surface().image()), 0);
}

// A file manager's copy: the first file that is a picture is opened, with
// Open's refusals; a list without one shows why its first file is no picture.
TEST_F(Clipboard, AFileListPastesItsFirstPicture)
{
    ASSERT_TRUE(writeAll(path("notes.txt"), "no picture here\n"));
    ASSERT_TRUE(writeAll(path("green.png"), encoded(marked(QSize(50, 40)), "png")));
    ASSERT_TRUE(writeAll(path("late.png"), encoded(marked(QSize(10, 10)), "png")));
    Fifo pipe(path("pipe"));
    const struct {
        const char* name;
        QStringList files;
        int error; // 0: the green picture is pasted
        QString named;
    } cases[] = {
        {"a picture after others", {path("notes.txt"), path("pipe"), path("missing"), path("green.png"), path("late.png")}, 0, {}},
        {"no picture", {path("notes.txt"), path("gone.png")}, 481, path("notes.txt")},
        {"a missing file", {path("missing.png")}, 53, path("missing.png")},
        {"a named pipe", {path("pipe")}, 75, path("pipe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.boxes.clear();
        put(listing(c.files));
        paste();
        if (c.error == 0) {
            EXPECT_TRUE(answers.boxes.empty());
            EXPECT_EQ(surface().image().pixel(49, 39), qRgb(0, 255, 0));
            expectOneUndoStep();
            main()->und->trigger();
            continue;
        }
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Error: %1").arg(c.error));
        EXPECT_TRUE(answers.boxes[0].text.contains(c.named)) << answers.boxes[0].text.toStdString();
        EXPECT_TRUE(sameImage(surface().image(), drawn));
    }
}

TEST_F(Clipboard, NothingToPasteChangesNothingAndShowsNothing)
{
    const std::pair<const char*, std::function<void()>> clipboards[] = {
        {"empty", [] { QGuiApplication::clipboard()->clear(); }},
        {"text", [] { QGuiApplication::clipboard()->setText(QStringLiteral("/tmp/a.png")); }},
        {"a web address", [] { put(listing({"http://localhost/a.png"})); }},
        {"an unknown kind", [] { put(holding("application/x-unknown", "bytes")); }},
    };
    for (const auto& [name, fill] : clipboards) {
        SCOPED_TRACE(name);
        fill();
        paste();
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_TRUE(sameImage(surface().image(), drawn));
    }
    main()->und->trigger();
    EXPECT_EQ(paintedPixels(surface().image()), 0) << "no undo step was added";
}

// A paste is a change like a stroke: the recovery copy follows it.
TEST_F(Clipboard, TheRecoveryCopyFollowsAPaste)
{
    put(holding("image/png", encoded(marked(QSize(60, 50)), "png")));
    paste();
    recovery->check();
    recovery->waitForWrite();
    const QImage copy = Recovery::read(recovery->path()).copy(QRect(QPoint(), surface().pixelSize()));
    EXPECT_TRUE(sameImage(copy, surface().image()));
    EXPECT_EQ(copy.pixel(59, 49), qRgb(0, 255, 0));
}

// A focused top-bar field owns Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A, as any
// text field does, with or without a selection; the picture is left alone.
TEST_F(Clipboard, AFocusedTopBarFieldOwnsItsClipboardKeys)
{
    main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    QClipboard& clipboard = *QGuiApplication::clipboard();
    const struct {
        const char* name;
        bool selected; // "42" selected, else the cursor between 4 and 2
        Qt::Key key;
        QString text; // the field's text after the key
        QString clipboard; // the clipboard's text after the key
        QString selection; // the field's selected text after the key
    } cases[] = {
        {"Ctrl+C on a selection", true, Qt::Key_C, "42", "42", "42"},
        {"Ctrl+C without one", false, Qt::Key_C, "42", "17", ""},
        {"Ctrl+X on a selection", true, Qt::Key_X, "", "42", ""},
        {"Ctrl+X without one", false, Qt::Key_X, "42", "17", ""},
        {"Ctrl+V on a selection", true, Qt::Key_V, "17", "17", ""},
        {"Ctrl+V without one", false, Qt::Key_V, "4172", "17", ""},
        {"Ctrl+A", false, Qt::Key_A, "42", "17", "42"},
    };
    for (FlatField* field : {main()->Text1, main()->sizer, main()->oris}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(field->objectName().toStdString() + ", " + c.name);
            clipboard.setText("17");
            field->setFocus();
            field->setText("42");
            if (c.selected)
                field->selectAll();
            else
                field->setCursorPosition(1);
            QTest::keyClick(field, c.key, Qt::ControlModifier);
            EXPECT_EQ(field->text(), c.text);
            EXPECT_EQ(field->selectedText(), c.selection);
            EXPECT_EQ(clipboard.text(), c.clipboard);
            EXPECT_TRUE(clipboard.image().isNull()) << "the picture was copied";
            EXPECT_TRUE(sameImage(surface().image(), drawn));
        }
    }
    EXPECT_TRUE(answers.boxes.empty());
    main()->und->trigger();
    EXPECT_EQ(paintedPixels(surface().image()), 0) << "no undo step was added";
}

// On the surface the keys are the picture's, and so are Edit > Copy and
// Paste while a field has the focus.
TEST_F(Clipboard, TheSurfaceAndTheMenuCopyAndPasteThePicture)
{
    main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    QClipboard& clipboard = *QGuiApplication::clipboard();
    const struct {
        const char* name;
        std::function<void(Qt::Key)> copyOrPaste;
    } ways[] = {
        {"keys on the surface",
         [](Qt::Key key) {
             main()->picDraw->setFocus();
             QTest::keyClick(main()->picDraw, key, Qt::ControlModifier);
             waitForWorker("pasteProgress");
         }},
        {"the menu while a field has the focus",
         [](Qt::Key key) {
             main()->sizer->setFocus();
             (key == Qt::Key_C ? main()->cpy : main()->pst)->trigger();
             waitForWorker("pasteProgress");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        clipboard.setText("17");
        way.copyOrPaste(Qt::Key_C);
        EXPECT_TRUE(sameImage(clipboard.image(), surface().image()));

        put(holding("image/png", encoded(marked(QSize(20, 10)), "png")));
        const QString size = main()->sizer->text();
        way.copyOrPaste(Qt::Key_V);
        EXPECT_EQ(surface().image().pixel(19, 9), qRgb(0, 255, 0));
        EXPECT_EQ(main()->sizer->text(), size);
        main()->und->trigger();
        ASSERT_TRUE(sameImage(surface().image(), drawn));
    }
    EXPECT_TRUE(answers.boxes.empty());
}

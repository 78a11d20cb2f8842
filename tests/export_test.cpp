// File ▸ Export: the name and filter decide the file and its format; each
// format round-trips through the real command and dialog; an existing file
// is replaced only when the user says so; the quality question works from
// the keyboard. (A failing disk: disks_test.cpp.)
#include "document/exportfile.h"
#include "document/exportquality.h"
#include "document/picturefile.h"
#include "main_window.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImageReader>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

namespace {

const QString Png = QStringLiteral("PNG (*.png)");
const QString Jpeg = QStringLiteral("JPEG (*.jpg *.jpeg)");
const QString Webp = QStringLiteral("WebP (*.webp)");
const QString Bmp = QStringLiteral("BMP (*.bmp)");

// Gradients, hard edges and a few lone pixels: what a drawing and a photo
// put in a file.
QImage varied(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x + y) % 64 < 32 ? 40 : 220));
    for (int i = 0; i < 50; ++i)
        img.setPixel((i * 37) % size.width(), (i * 53) % size.height(), qRgb(255, 255, 0));
    return img;
}

// The root of the mean squared difference per channel.
double rmsError(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += d * d;
        }
    return std::sqrt(sum / (3.0 * a.width() * a.height()));
}

class Export : public MainWindowTest {
protected:
    // File ▸ Export with a name typed, a filter chosen and the quality
    // question answered (its options set, then accepted).
    void exportAs(const QString& name, const QString& filter, ModalAnswers& answers,
                  std::optional<ExportOptions> options = std::nullopt)
    {
        answers.nameFilters.push_back(filter);
        if (options)
            answers.dialogAnswers.push_back([o = *options](QDialog& d) {
                auto& q = static_cast<ExportQuality&>(d);
                q.quality->setValue(o.quality);
                if (q.lossless)
                    q.lossless->setChecked(o.lossless);
                q.accept();
            });
        fileCommand(main()->xpt, name, answers);
    }
};

} // namespace

TEST(ExportNames, TheExtensionPicksTheFormatElseTheFilterAppendsIts)
{
    QStringList filters;
    for (const ExportFormat& f : exportFormats())
        filters << f.filter();
    ASSERT_EQ(filters, QStringList({Png, Jpeg, Webp, Bmp})) << "WebP needs Qt's image format plugins";
    const struct {
        const char* typed;
        QString filter;
        const char* path;
        const char* format;
    } cases[] = {
        {"/p/cat", Png, "/p/cat.png", "png"},
        {"/p/cat", Jpeg, "/p/cat.jpg", "jpeg"},
        {"/p/cat", Webp, "/p/cat.webp", "webp"},
        {"/p/cat", Bmp, "/p/cat.bmp", "bmp"},
        {"/p/cat.PNG", Jpeg, "/p/cat.PNG", "png"},
        {"/p/cat.jpeg", Png, "/p/cat.jpeg", "jpeg"},
        {"/p/cat.Jpg", Bmp, "/p/cat.Jpg", "jpeg"},
        {"/p/cat.webp", Bmp, "/p/cat.webp", "webp"},
        {"/p/cat.bmp.jpg", Png, "/p/cat.bmp.jpg", "jpeg"},
        {"/p/cat.jpg.bmp", Png, "/p/cat.jpg.bmp", "bmp"},
        {"/p/photo.tar", Webp, "/p/photo.tar.webp", "webp"},
        {"/p/cat.pictra", Png, "/p/cat.pictra.png", "png"},
        {"/p/cat.", Jpeg, "/p/cat..jpg", "jpeg"},
        {"/p.png/cat", Bmp, "/p.png/cat.bmp", "bmp"},
        {"/p/cat", QStringLiteral("no such filter"), "/p/cat.png", "png"},
    };
    for (const auto& c : cases) {
        const ExportTarget t = exportTarget(QString::fromLatin1(c.typed), c.filter);
        EXPECT_EQ(t.path, c.path) << c.typed << " with " << c.filter.toStdString();
        EXPECT_EQ(t.format.writer, c.format) << c.typed << " with " << c.filter.toStdString();
    }
}

// Every format through the menu, the real dialog and the quality question;
// read back by Qt's decoders: PNG, BMP and lossless WebP exactly, JPEG and
// lossy WebP within what their quality loses.
TEST_F(Export, EachFormatRoundTripsTheWholePicture)
{
    surface().setPicture(varied(QSize(300, 200)));
    drawBar(); // and a stroke on it
    const QImage picture = surface().image().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(picture.width(), 300);
    const struct {
        const char* typed;
        QString filter;
        std::optional<ExportOptions> options;
        const char* written;
        const char* format; // as Qt's decoders recognise the content
        double mostError;   // 0: exact
    } cases[] = {
        {"a", Png, std::nullopt, "a.png", "png", 0},
        {"b", Bmp, std::nullopt, "b.bmp", "bmp", 0},
        {"c", Webp, ExportOptions{50, true}, "c.webp", "webp", 0},
        {"d", Jpeg, ExportOptions{90, false}, "d.jpg", "jpeg", 5},
        {"e.jpeg", Png, ExportOptions{20, false}, "e.jpeg", "jpeg", 9},
        {"f", Webp, ExportOptions{90, false}, "f.webp", "webp", 5},
    };
    double error90 = 0;
    for (const auto& c : cases) {
        ModalAnswers answers;
        exportAs(path(QString::fromLatin1(c.typed)), c.filter, answers, c.options);
        EXPECT_EQ(answers.dialogTitle, "Export");
        EXPECT_EQ(answers.dialogFilters, QStringList({Png, Jpeg, Webp, Bmp}));
        EXPECT_EQ(answers.otherDialogs.size(), c.options ? 1 : 0) << c.written << ": the quality question";
        EXPECT_TRUE(answers.boxes.empty()) << c.written;
        const QString written = path(QString::fromLatin1(c.written));
        QImageReader reader(written);
        EXPECT_EQ(reader.format(), c.format) << c.written;
        const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(read.size(), picture.size()) << c.written;
        const double error = rmsError(read, picture);
        if (c.mostError == 0) {
            EXPECT_TRUE(read == picture) << c.written << " differs by " << error;
        } else {
            EXPECT_LE(error, c.mostError) << c.written;
            EXPECT_GT(error, 0) << c.written << " is lossy";
        }
        if (QByteArray(c.written) == "d.jpg") {
            error90 = error;
        } else if (QByteArray(c.written) == "e.jpeg") {
            EXPECT_GT(error, error90) << "a lower quality loses more";
        }
    }
    EXPECT_TRUE(sameImage(surface().image(), picture)) << "Export leaves the drawing";
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"a.png", "b.bmp", "c.webp", "d.jpg", "e.jpeg", "f.webp"}));
}

// Export asks before it replaces any existing file: "No" keeps it, "Yes"
// writes over it. Its dialog does not touch what Save and Open keep.
TEST_F(Export, AsksBeforeReplacingAFile)
{
    drawBar();
    const QByteArray old = "not yet a picture";
    ASSERT_TRUE(writeAll(path("cat.png"), old));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        ModalAnswers answers;
        answers.button = answer;
        exportAs(path("cat"), Png, answers);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].title, "Export");
        EXPECT_EQ(answers.boxes[0].text, path("cat.png"));
        EXPECT_EQ(answers.boxes[0].defaultButton, QMessageBox::No);
        if (answer == QMessageBox::No)
            EXPECT_EQ(readAll(path("cat.png")), old);
        else
            EXPECT_TRUE(sameImage(QImage(path("cat.png")), surface().image()));
    }
    EXPECT_TRUE(main()->fileCommands().fileName().isEmpty());
    EXPECT_EQ(main()->fileCommands().filterText(), "*.jpg");
    // A cancelled dialog writes nothing and asks nothing.
    ModalAnswers answers;
    fileCommand(main()->xpt, QString(), answers);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"cat.png"}));
}

// The window stays usable while a large picture is encoded; a window that
// goes meanwhile (New recreates it) lets the export finish its file first
// and leaves no busy cursor behind.
TEST_F(Export, AWindowThatGoesMidwayLetsItsExportFinish)
{
    QImage noise(2400, 1600, QImage::Format_RGB32);
    quint32 n = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (n = n * 1664525u + 1013904223u) >> 8);
    surface().setPicture(noise);
    ModalAnswers answers;
    answers.nameFilters.push_back(Png);
    answers.names.push_back(path("big"));
    const QSize size = surface().pixelSize();
    main()->xpt->trigger();
    // Up to the tick that starts the worker, and not a step further.
    while (main()->fileCommands().exporter.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the export is being written";
    windows::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QImage(path("big.png")).size(), size);
    EXPECT_TRUE(answers.boxes.empty());
    showMain();
}

// The next export starts in the folder and with the format of the last,
// also in a new main window (as after New or a restart).
TEST_F(Export, RemembersTheLastFolderAndFormat)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    ModalAnswers answers;
    exportAs(path("out/first"), Jpeg, answers, ExportOptions{});
    ASSERT_TRUE(QFile::exists(path("out/first.jpg")));
    windows::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    showMain();
    fileCommand(main()->xpt, QString(), answers); // looked at and cancelled
    EXPECT_EQ(answers.dialogFolder, path("out"));
    EXPECT_EQ(answers.dialogSelectedFilter, Jpeg);
    // Cancelling the quality question writes nothing either.
    answers.dialogAnswers.push_back([](QDialog& d) { d.reject(); });
    answers.names.push_back(path("out/second"));
    main()->xpt->trigger();
    QTest::qWait(200);
    EXPECT_EQ(answers.otherDialogs.size(), 2);
    EXPECT_FALSE(QFile::exists(path("out/second.jpg")));
}

// The quality question from the keyboard alone: the field has the focus,
// Enter exports, Escape cancels, and for WebP Space on "Lossless" (reached
// with Tab) sets the quality aside. Each control has a name.
TEST(ExportQualityDialog, WorksFromTheKeyboardAndIsNamed)
{
    const ExportFormat webp = exportFormatNamed(Webp);
    const ExportFormat jpeg = exportFormatNamed(Jpeg);
    {
        ExportQuality d(nullptr, jpeg);
        EXPECT_EQ(d.lossless, nullptr);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget(), d.quality);
        EXPECT_EQ(d.quality->value(), 90);
        QTest::keyClicks(QApplication::focusWidget(), "75");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.options().quality, 75);
        EXPECT_FALSE(d.options().lossless);
    }
    {
        ExportQuality d(nullptr, webp);
        ASSERT_NE(d.lossless, nullptr);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.lossless);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(d.lossless->isChecked());
        EXPECT_FALSE(d.quality->isEnabled());
        EXPECT_TRUE(d.options().lossless);
        // Every control a screen reader reaches has a name.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            // A spin box speaks for its own text field.
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || qobject_cast<QSpinBox*>(w->parentWidget()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    }
}

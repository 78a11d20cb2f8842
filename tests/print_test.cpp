#include "app/form1.h"
#include "extras/flatfield.h"
#include "cups_scheduler.h"
#include "document/printing.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

const QString Ppd = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");

// Answers every print warning box as it opens and keeps its text.
class BoxWatcher {
public:
    BoxWatcher()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->objectName() == QLatin1String("printError") && box->isVisible()) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

// Red and blue blocks two to one side by side over a band of busy colours
// (a picture a lossy encoder would change), no pixel white.
QImage drawing()
{
    QImage img(60, 30, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb c;
            if (y < 20)
                c = x < 40 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            else {
                seed = seed * 1103515245u + 12345u;
                c = qRgb((seed >> 8) % 255, (seed >> 16) % 255, (seed >> 24) % 255);
            }
            img.setPixel(x, y, c);
        }
    return img;
}

struct Job {
    int id;
    ipp_jstate_t state;
};

std::vector<Job> jobs()
{
    cups_job_t* list = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> out;
    for (int i = 0; i < n; ++i)
        out.push_back({list[i].id, list[i].state});
    cupsFreeJobs(n, list);
    return out;
}

int lastJobId()
{
    int id = 0;
    for (const Job& j : jobs())
        id = std::max(id, j.id);
    return id;
}

// Jobs after `after`, once none of them is still pending or printing.
std::vector<Job> finishedJobsAfter(int after)
{
    const QDeadlineTimer deadline(60000);
    for (;;) {
        std::vector<Job> mine;
        for (const Job& j : jobs())
            if (j.id > after)
                mine.push_back(j);
        const bool busy = std::any_of(mine.begin(), mine.end(), [](const Job& j) { return j.state < IPP_JSTATE_STOPPED; });
        if (!busy || deadline.hasExpired())
            return mine;
        QTest::qWait(50);
    }
}

class PrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only the tests' own scheduler decides the default printer.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        // One per process, set before anything asks CUPS: the client library
        // keeps the first server it uses, also through repeated runs.
        if (!scheduler) {
            scheduler = std::make_unique<PrivateScheduler>();
            qputenv("CUPS_SERVER", scheduler->server().toLocal8Bit());
        }
    }
    static void TearDownTestSuite() { scheduler->stop(); }

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(scheduler->start(&error)) << error.toStdString();
        scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("pdf")});
        QFile::remove(output());
    }

    static QString output() { return scheduler->folder() + QStringLiteral("/out.pdf"); }

    static void addPdfPrinter()
    {
        QString out;
        ASSERT_TRUE(scheduler->run(QStringLiteral("lpadmin"),
                                   {QStringLiteral("-p"), QStringLiteral("pdf"), QStringLiteral("-E"), QStringLiteral("-v"),
                                    QStringLiteral("file://") + output(), QStringLiteral("-P"), Ppd},
                                   &out))
            << out.toStdString();
        ASSERT_TRUE(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("pdf")}, &out))
            << out.toStdString();
    }

    static std::unique_ptr<PrivateScheduler> scheduler;
};

std::unique_ptr<PrivateScheduler> PrintTest::scheduler;

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

int runLength(const QImage& page, int y, int x0, QRgb colour)
{
    int x = x0;
    while (x < page.width() && page.pixel(x, y) == colour)
        ++x;
    return x - x0;
}

TEST_F(PrintTest, PrintsThePictureFittedOnOnePageWithItsExactColours)
{
    ASSERT_NO_FATAL_FAILURE(addPdfPrinter());
    const int before = lastJobId();
    const QImage picture = drawing();

    BoxWatcher boxes;
    EXPECT_TRUE(pictra::printPicture(nullptr, picture));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();

    const std::vector<Job> done = finishedJobsAfter(before);
    ASSERT_EQ(done.size(), 1u) << scheduler->log().toStdString();
    ASSERT_EQ(done[0].state, IPP_JSTATE_COMPLETED) << scheduler->log().toStdString();

    // Render without smoothing so that every picture pixel is a block of one colour.
    QTemporaryDir pages;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"),
                                              QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                              output(), pages.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0) << render.readAllStandardError().toStdString();
    const QStringList files = QDir(pages.path()).entryList({QStringLiteral("page*.ppm")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QImage page(pages.filePath(files[0]));
    ASSERT_FALSE(page.isNull());

    // Fitted: the wide picture spans the printable width, centred both ways.
    const QRect box = inkBox(page);
    ASSERT_TRUE(box.isValid());
    EXPECT_GT(box.width(), page.width() * 9 / 10);
    EXPECT_NEAR(box.left(), page.width() - 1 - box.right(), 2);
    EXPECT_NEAR(box.top(), page.height() - 1 - box.bottom(), 2);
    EXPECT_NEAR(double(box.width()) / box.height(), 2.0, 0.02);

    // In proportion: the red block is twice as wide as the blue one.
    const int row = box.top() + box.height() / 3;
    const int red = runLength(page, row, box.left(), qRgb(255, 0, 0));
    const int blue = runLength(page, row, box.left() + red, qRgb(0, 0, 255));
    EXPECT_EQ(box.left() + red + blue, box.right() + 1);
    EXPECT_NEAR(double(red) / blue, 2.0, 0.05);

    // Every pixel of the picture is there in its exact colour.
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int px = box.left() + int((x + 0.5) * box.width() / picture.width());
            const int py = box.top() + int((y + 0.5) * box.height() / picture.height());
            wrong += page.pixel(px, py) != picture.pixel(x, y);
        }
    EXPECT_EQ(wrong, 0);
}

// No default printer: the scheduler has none, or there is no scheduler.
TEST_F(PrintTest, WithoutADefaultPrinterABoxSaysSoOnce)
{
    const struct {
        const char* name;
        bool stopScheduler;
    } cases[] = {{"scheduler without printers", false}, {"no scheduler", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stopScheduler)
            scheduler->stop();
        BoxWatcher boxes;
        EXPECT_FALSE(pictra::printPicture(nullptr, drawing()));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("no default printer"))) << boxes.texts[0].toStdString();
    }
}

TEST_F(PrintTest, APrinterThatRefusesTheJobGivesABoxWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(addPdfPrinter());
    QString out;
    ASSERT_TRUE(scheduler->run(QStringLiteral("cupsreject"), {QStringLiteral("pdf")}, &out)) << out.toStdString();
    const int before = lastJobId();

    BoxWatcher boxes;
    EXPECT_FALSE(pictra::printPicture(nullptr, drawing()));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("not accepting jobs"))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(finishedJobsAfter(before).empty());
    EXPECT_FALSE(QFile::exists(output()));
}

} // namespace

TEST_F(PrintTest, CtrlPPrintsTheMainWindowsSurface)
{
    ASSERT_NO_FATAL_FAILURE(addPdfPrinter());
    const int before = lastJobId();
    pictra::Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    BoxWatcher boxes;
    QTest::keyClick(form.sizer, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    const std::vector<Job> done = finishedJobsAfter(before);
    ASSERT_EQ(done.size(), 1u) << scheduler->log().toStdString();
    EXPECT_EQ(done[0].state, IPP_JSTATE_COMPLETED);
}

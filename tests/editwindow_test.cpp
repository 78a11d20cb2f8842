// The editing commands as the user reaches them in the main window: keys on
// the surface, the Edit and Picture menus, the keys that act as the pointer,
// the fill's tolerance field, and the pointer at other zooms.
#include "main_window.h"

#include "editor/view.h"
#include "tools/tool.h"
#include "tools/transform.h"
#include "windows/scalepicture.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSemaphore>
#include <QTest>

namespace {

constexpr QRgb White = 0xffffffff;

QImage distinct(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 3) % 256));
    return img;
}

class EditWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start = distinct(surface().pixelSize());
        main()->editor().bringPicture(start);
        main()->picDraw->view().setZoom(1);
        main()->picDraw->view().setScroll(QPoint(0, 0));
        main()->activateWindow();
        main()->picDraw->setFocus();
        QApplication::processEvents();
    }
    static void key(int k, Qt::KeyboardModifiers m = {})
    {
        QTest::keyClick(main()->picDraw, Qt::Key(k), m);
        QApplication::processEvents();
    }
    static QImage picture() { return surface().image(); }
    // The picture after the pixels of `from` moved by `by`: background where
    // they were.
    QImage moved(const QRect& from, QPoint by) const
    {
        QImage out = start.copy();
        QPainter p(&out);
        p.fillRect(from, QColor(White));
        p.drawImage(from.topLeft() + by, start.copy(from));
        return out;
    }
    QImage start;
};

} // namespace

TEST_F(EditWindow, KeysAloneSelectMoveCutPasteAndPutDown)
{
    Form1& f = *main();
    const QRect all(QPoint(0, 0), start.size());
    struct Case {
        const char* name;
        std::function<void()> keys;
        std::function<QImage()> expected;
    };
    const std::vector<Case> cases{
        {"Ctrl+A, arrows and Shift+arrows move, Enter puts down",
         [] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_Right);
             key(Qt::Key_Down, Qt::ShiftModifier);
             key(Qt::Key_Return);
         },
         [&] { return moved(all, QPoint(1, 10)); }},
        {"Escape puts the pixels down and removes the selection",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_Left, Qt::ShiftModifier);
             key(Qt::Key_Escape);
             EXPECT_FALSE(f.editor().selection.active());
         },
         [&] { return moved(all, QPoint(-10, 0)); }},
        {"Ctrl+X clears to the background, Ctrl+V brings the pixels back",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_X, Qt::ControlModifier);
             QImage white(start.size(), QImage::Format_RGB32);
             white.fill(White);
             EXPECT_TRUE(sameImage(picture(), white));
             EXPECT_TRUE(sameImage(QGuiApplication::clipboard()->image(), start));
             key(Qt::Key_V, Qt::ControlModifier);
             waitForWorker("pasteProgress");
             key(Qt::Key_Return);
         },
         [&] { return start; }},
        {"Delete, after Ctrl+Shift+A, deletes nothing",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_FALSE(f.editor().selection.active());
             key(Qt::Key_Delete);
         },
         [&] { return start; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.editor().chooseTool(9);
        f.editor().bringPicture(start);
        c.keys();
        EXPECT_TRUE(sameImage(picture(), c.expected()));
    }
}

TEST_F(EditWindow, TheCrossOfTheKeysFillsAndMarksWhereItStands)
{
    Form1& f = *main();
    // The fill, by Tools ▸ Fill Tolerance (which chooses it) and its field.
    QImage parted(start.size(), QImage::Format_RGB32);
    parted.fill(White);
    QPainter(&parted).fillRect(QRect(100, 0, 1, parted.height()), Qt::black);
    f.editor().bringPicture(parted);
    f.toleranceEntry->trigger();
    EXPECT_EQ(f.editor().state.tool, FillTool);
    EXPECT_TRUE(f.tolerance->isVisible() && f.tolerance->hasFocus());
    f.tolerance->selectAll();
    QTest::keyClicks(f.tolerance, "5");
    EXPECT_EQ(f.editor().state.tolerance, QStringLiteral("5"));
    f.editor().state.selet = Colour::rgb(0, 0, 255);
    f.picDraw->setFocus();
    // The first arrow shows the cross in the middle of what the surface
    // shows; the arrows (Shift: by 10) bring it to pixel (10, 10), left of
    // the line.
    key(Qt::Key_Left);
    ASSERT_TRUE(f.picDraw->keyPoint());
    const QPoint from = *f.picDraw->keyPoint();
    const auto walk = [](int distance, int key) {
        for (int i = 0; i < distance / 10; ++i)
            EditWindow::key(key, Qt::ShiftModifier);
        for (int i = 0; i < distance % 10; ++i)
            EditWindow::key(key);
    };
    walk(from.x() - 10, Qt::Key_Left);
    walk(from.y() - 10, Qt::Key_Up);
    ASSERT_EQ(*f.picDraw->keyPoint(), QPoint(10, 10));
    EXPECT_TRUE(sameImage(picture(), parted)) << "moving the cross paints nothing";
    key(Qt::Key_Space);
    QImage expected = parted.copy();
    QPainter(&expected).fillRect(QRect(0, 0, 100, parted.height()), QColor(0, 0, 255));
    EXPECT_TRUE(sameImage(picture(), expected));

    // The selection tool: Space presses, the arrows drag, Space releases.
    f.selectEntry->trigger();
    EXPECT_FALSE(f.tolerance->isVisible());
    f.picDraw->setFocus();
    key(Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(f.editor().selection.rect(), QRect(QPoint(10, 10), QPoint(15, 11)));
    f.del->trigger();
    QPainter(&expected).fillRect(QRect(QPoint(10, 10), QPoint(15, 11)), QColor(White));
    EXPECT_TRUE(sameImage(picture(), expected));
}

TEST_F(EditWindow, AFocusedFieldKeepsItsOwnEditingKeys)
{
    Form1& f = *main();
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(f.editor().selection.active());
    f.sizer->setFocus();
    f.sizer->setText(QStringLiteral("123"));
    f.sizer->setCursorPosition(0);
    QTest::keyClick(f.sizer, Qt::Key_Delete);
    EXPECT_EQ(f.sizer->text(), QStringLiteral("23"));
    QTest::keyClick(f.sizer, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.sizer, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.sizer->text(), QString());
    EXPECT_TRUE(sameImage(picture(), start)) << "the picture's keys did nothing";
    EXPECT_TRUE(f.editor().selection.active());
}

TEST_F(EditWindow, PictureMenuTransformsOnAWorkerAndCancelDropsThem)
{
    Form1& f = *main();
    const struct {
        QAction* entry;
        QImage expected;
    } cases[]{
        {f.flipH, start.mirrored(true, false)},
        {f.flipV, start.mirrored(false, true)},
        {f.rot180, start.mirrored(true, true)},
        {f.rotR, start.transformed(QTransform().rotate(90))},
        {f.rotL, start.transformed(QTransform().rotate(-90))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry->objectName().toStdString());
        f.editor().bringPicture(start);
        QSignalSpy done(&f, &Form1::transformed);
        c.entry->trigger();
        ASSERT_TRUE(done.wait(5000));
        EXPECT_TRUE(sameImage(picture(), c.expected));
        f.und->trigger();
        EXPECT_TRUE(sameImage(picture(), start));
    }
    // Work that lasts shows its progress past half a second; Escape there
    // drops it, and the drawing stays as it was.
    QSemaphore release;
    QSignalSpy done(&f, &Form1::transformed);
    QElapsedTimer clock;
    clock.start();
    f.transformOnWorker([&release](const QImage& pixels) {
        release.acquire();
        return pixels.mirrored(true, false);
    });
    QProgressDialog* progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = f.findChild<QProgressDialog*>(QStringLiteral("transformProgress"))) &&
                                 progress->isVisible(),
                             3000);
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_TRUE(f.picDraw->isEnabled()) << "the window goes on while it works";
    QTest::keyClick(progress, Qt::Key_Escape);
    release.release();
    QTRY_COMPARE_WITH_TIMEOUT(f.findChild<QProgressDialog*>(QStringLiteral("transformProgress")),
                              static_cast<QProgressDialog*>(nullptr), 3000);
    QTest::qWait(50);
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(sameImage(picture(), start));
}

TEST_F(EditWindow, ThePointerSelectsAndFillsThePixelUnderItAtEveryZoom)
{
    Form1& f = *main();
    PicDraw* surfaceWidget = f.picDraw;
    View& view = surfaceWidget->view();
    for (const double zoom : {0.5, 1.0, 3.0}) {
        SCOPED_TRACE(zoom);
        f.editor().bringPicture(start);
        view.setZoom(zoom);
        view.setScroll(QPoint(7, 5));
        f.editor().chooseTool(SelectTool);
        const QPoint a(40, 30), b(90, 70);
        QTest::mousePress(surfaceWidget, Qt::LeftButton, {}, a);
        QTest::mouseMove(surfaceWidget, b);
        QTest::mouseRelease(surfaceWidget, Qt::LeftButton, {}, b);
        EXPECT_EQ(f.editor().selection.rect(), QRect(view.pixelAt(a), view.pixelAt(b)));
        f.editor().chooseTool(FillTool);
        EXPECT_FALSE(f.editor().selection.active());
        f.editor().state.tolerance = QStringLiteral("100");
        f.editor().state.selet = Colour::rgb(1, 2, 3);
        QTest::mouseClick(surfaceWidget, Qt::LeftButton, {}, a);
        EXPECT_EQ(picture().pixel(0, 0), qRgb(1, 2, 3));
        EXPECT_EQ(picture().pixel(start.width() - 1, start.height() - 1), qRgb(1, 2, 3));
        view.setZoom(1);
    }
}

TEST_F(EditWindow, TheToleranceComesBackInTheNextRun)
{
    main()->tolerance->setText(QStringLiteral("37"));
    windows::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form1& again = showMain();
    EXPECT_EQ(again.tolerance->text(), QStringLiteral("37"));
    EXPECT_EQ(again.editor().state.tolerance, QStringLiteral("37"));
    again.tolerance->setText(QStringLiteral("0"));
}

TEST_F(EditWindow, ScaleAsksThenScalesTheSelectionOrThePicture)
{
    Form1& f = *main();
    const QRect block(10, 20, 40, 30);
    struct Case {
        const char* name;
        bool selection;
        double percent;
        bool smooth;
    };
    const Case cases[]{
        {"the picture, halved with smooth edges", false, 50, true},
        {"a selection, doubled with hard edges", true, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.editor().bringPicture(start);
        if (c.selection) {
            f.editor().chooseTool(SelectTool);
            f.editor().selection.mark(surface(), block);
        }
        ModalAnswers answers;
        QSize asked;
        answers.dialogAnswers.push_back([&](QDialog& d) {
            auto* w = qobject_cast<ScalePicture*>(&d);
            ASSERT_NE(w, nullptr);
            w->percentBox->setValue(c.percent);
            (c.smooth ? w->smoothEdges : w->hardEdges)->setChecked(true);
            asked = w->choice().size;
            w->accept();
        });
        QSignalSpy done(&f, &Form1::transformed);
        f.scale->trigger();
        ASSERT_TRUE(done.wait(5000));
        const QImage source = c.selection ? start.copy(block) : start;
        EXPECT_EQ(asked, QSize(qRound(source.width() * c.percent / 100), qRound(source.height() * c.percent / 100)));
        const QImage scaled = c.smooth ? scaleSmooth(source, asked) : scaleNearest(source, asked);
        if (c.selection) {
            EXPECT_EQ(f.editor().selection.rect(), QRect(block.topLeft(), asked));
            QImage expected = start.copy();
            QPainter p(&expected);
            p.fillRect(block, QColor(White));
            p.drawImage(block.topLeft(), scaled);
            p.end();
            EXPECT_TRUE(sameImage(picture(), expected));
        } else {
            EXPECT_TRUE(sameImage(picture(), scaled));
        }
        f.und->trigger();
        EXPECT_TRUE(sameImage(picture(), start));
    }
}

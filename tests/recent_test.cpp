// File ▸ Open Recent: the pictures last opened, saved or exported, newest
// first and ten at most, kept in the user's settings across runs; a file
// that is gone shows the error box and leaves the list; "Clear List"; all
// of it from the keyboard and named for screen readers.
#include "document/picturefile.h"
#include "document/recentfiles.h"
#include "document/recentmenu.h"
#include "document/settings.h"
#include "main_window.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>

namespace {

class Recent : public MainWindowTest {
protected:
    // Settings of the test's own, as a user's configuration folder.
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // A small picture of its own colour at path.
    static void picture(const QString& path, int shade)
    {
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(qRgb(shade, 0, 0));
        writeBitmap(img, path);
    }
    // The menu as it opens now.
    static QMenu& menu()
    {
        emit main()->rcnt->aboutToShow();
        return *main()->rcnt;
    }
    static QList<QAction*> entries()
    {
        QList<QAction*> list;
        for (QAction* a : menu().actions())
            if (a->objectName() == "recentFile")
                list << a;
        return list;
    }
    static QStringList names()
    {
        QStringList list;
        for (QAction* a : entries())
            list << a->text();
        return list;
    }
    void restart()
    {
        windows::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        showMain();
    }
    void openFile(const QString& file)
    {
        QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
        main()->fileCommands().openPath(file);
        ASSERT_TRUE(done.wait(2000));
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(Recent, OpenedSavedAndExportedPicturesComeFirstTenAtMostAcrossRestarts)
{
    EXPECT_TRUE(entries().isEmpty());
    for (int i = 1; i <= 11; ++i) {
        picture(path(QStringLiteral("p%1.bmp").arg(i)), i * 20);
        openFile(path(QStringLiteral("p%1.bmp").arg(i)));
    }
    ModalAnswers answers;
    fileCommand(main()->sav, path("saved"), answers);
    answers.nameFilters.push_back(QStringLiteral("PNG (*.png)"));
    fileCommand(main()->xpt, path("sub&folder"), answers); // an ampersand is no marked letter
    openFile(path("p5.bmp"));                               // again: to the top, not twice
    const QStringList expected{"p5.bmp", "sub&&folder.png", "saved.jpg", "p11.bmp", "p10.bmp",
                               "p9.bmp", "p8.bmp",          "p7.bmp",    "p6.bmp",  "p4.bmp"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(recent::files().size(), recent::MaxRecent);
    // Kept in the user's configuration folder: a new main window, as after
    // a restart, lists the same.
    EXPECT_TRUE(settingsFile().startsWith(m_config.path() + '/')) << settingsFile().toStdString();
    EXPECT_TRUE(readAll(settingsFile()).contains("p11.bmp"));
    restart();
    EXPECT_EQ(names(), expected);
    // The folder is the tooltip and, for screen readers, the description.
    const QString folder = QDir::toNativeSeparators(dir.path());
    for (QAction* a : entries()) {
        EXPECT_EQ(a->toolTip(), folder);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(a);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString(a->text()).replace("&&", "&"));
        EXPECT_EQ(item->text(QAccessible::Description), folder);
        ASSERT_NE(item->actionInterface(), nullptr);
        EXPECT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    EXPECT_TRUE(menu().toolTipsVisible());
}

TEST_F(Recent, AnEntryOpensItsPictureAndAMissingOneLeavesTheList)
{
    picture(path("kept.bmp"), 200);
    picture(path("gone.bmp"), 100);
    openFile(path("kept.bmp"));
    openFile(path("gone.bmp"));
    QFile::remove(path("gone.bmp"));
    drawBar();
    const QImage drawn = surface().image();

    ModalAnswers answers;
    entries().value(0)->trigger(); // gone.bmp
    QTest::qWait(100);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, "Error: 53");
    EXPECT_TRUE(answers.boxes[0].text.contains(path("gone.bmp"))) << answers.boxes[0].text.toStdString();
    EXPECT_TRUE(sameImage(surface().image(), drawn));
    EXPECT_EQ(names(), QStringList{"kept.bmp"});

    QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
    entries().value(0)->trigger();
    ASSERT_TRUE(done.wait(2000));
    EXPECT_EQ(surface().image().pixel(5, 5), qRgb(200, 0, 0));
    EXPECT_EQ(answers.boxes.size(), 1u);
}

TEST_F(Recent, ClearListEmptiesItForGood)
{
    picture(path("a.bmp"), 10);
    openFile(path("a.bmp"));
    QAction* clear = menu().findChild<QAction*>("clearRecent");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(clear->text(), "&Clear List");
    clear->trigger();
    EXPECT_TRUE(entries().isEmpty());
    restart();
    EXPECT_TRUE(entries().isEmpty());
    clear = menu().findChild<QAction*>("clearRecent");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled()) << "nothing to clear";
}

// F10, R opens the list, its first entry chosen; Enter opens that picture.
TEST_F(Recent, TheKeyboardReachesAndOpensAnEntry)
{
    picture(path("older.bmp"), 60);
    picture(path("newer.bmp"), 120);
    openFile(path("older.bmp"));
    openFile(path("newer.bmp"));
    drawBar();
    main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    QTest::keyClick(main(), Qt::Key_F10);
    QTRY_VERIFY(main()->fil->isVisible() || main()->menuBar()->activeAction() == main()->fil->menuAction());
    QTest::keyClick(main()->menuBar(), Qt::Key_Down); // File opens
    QTRY_VERIFY(main()->fil->isVisible());
    QTest::keyClick(main()->fil, Qt::Key_R);
    QTRY_VERIFY(main()->rcnt->isVisible());
    ASSERT_NE(main()->rcnt->activeAction(), nullptr);
    EXPECT_EQ(main()->rcnt->activeAction()->text(), "newer.bmp");
    QTest::keyClick(main()->rcnt, Qt::Key_Down);
    EXPECT_EQ(main()->rcnt->activeAction()->text(), "older.bmp");
    QSignalSpy done(&main()->fileCommands(), &FileCommands::done);
    QTest::keyClick(main()->rcnt, Qt::Key_Return);
    ASSERT_TRUE(done.wait(2000));
    EXPECT_EQ(surface().image().pixel(5, 5), qRgb(60, 0, 0));
    EXPECT_FALSE(main()->rcnt->isVisible());
}

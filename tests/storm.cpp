// A seeded storm of random real input against the program's own windows:
// presses, moves, releases and double clicks anywhere, keys and shortcuts,
// nonsense typed into every field, menu commands, closing and resizing
// windows. Modal dialogs and menus are answered as an impatient user would
// (file dialogs cancelled, a random button in message boxes, menus closed).
// It fails on a crash or sanitizer finding (the process ends), on an event
// that takes longer than the bound, and when the program does not answer at
// the end.
// Usage: pictra_storm SEED COUNT
#include "app/form1.h"
#include "extras/windows.h"
#include "document/form3.h"
#include "extras/clicklabel.h"
#include "test_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace pictra;

namespace {

// Bounds for one event: slower ones are reported, a hang ends the run.
constexpr qint64 SlowMs = 60000;
constexpr int HangSeconds = 120;

std::atomic<quint64> heartbeat{0};
// What the event under way is, for the watchdog's report.
std::mutex noteLock;
QByteArray note;

void setNote(const QString& what)
{
    const std::lock_guard<std::mutex> hold(noteLock);
    note = what.toUtf8();
}
std::atomic<bool> finished{false};
quint64 stormSeed = 0;

// Cancels file and other dialogs and presses a random button in message boxes.
class Answerer : public QObject {
public:
    explicit Answerer(QRandomGenerator& random) : m_random(random)
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &Answerer::poll);
        m_poll.start();
    }

private:
    void poll()
    {
        // A menu shown by a button (the menu bar's overflow button) runs a
        // loop of its own until it closes, and the storm waits in it: closed
        // as Escape would.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
            popup->close();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            if (!buttons.isEmpty()) {
                buttons[int(m_random.bounded(quint32(buttons.size())))]->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
    QRandomGenerator& m_random;
    QTimer m_poll;
};

// File dialogs stay in the storm's own folder and change nothing on disk:
// random presses make, rename and delete folders and files wherever a dialog
// has wandered (the root folder, the home folder, the checkout).
class FileDialogFence : public QObject {
public:
    explicit FileDialogFence(QString folder) : m_folder(std::move(folder)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog->property("fenced").toBool())
            return false;
        dialog->setProperty("fenced", true);
        dialog->setOption(QFileDialog::ReadOnly);
        dialog->setDirectory(m_folder);
        connect(dialog, &QFileDialog::directoryEntered, dialog, [this, dialog](const QString& entered) {
            if (entered != m_folder && !entered.startsWith(m_folder + u'/'))
                dialog->setDirectory(m_folder);
        });
        return false;
    }

private:
    QString m_folder;
};

class Storm {
public:
    explicit Storm(quint64 seed) : m_random(seed), m_answerer(m_random) {}

    // One random event; returns what it was, for the log.
    QString step()
    {
        // A user left with only the exit confirmation answers "No" before long.
        if (Form3* exit = windows::loaded<Form3>(); exit && !windows::loaded<Form1>() && pick(20) == 0) {
            QTest::mouseClick(exit->Label3, Qt::LeftButton);
            return QStringLiteral("\"No\" on the exit confirmation");
        }
        QWidget* window = pickWindow();
        if (!window)
            return QStringLiteral("no window");
        const quint32 kind = m_random.bounded(100u);
        if (kind < 45)
            return mouse(pickWidget(window));
        if (kind < 65)
            return key(pickWidget(window));
        if (kind < 75)
            return typed(window);
        if (kind < 88)
            return command();
        if (kind < 94)
            return resize(window);
        return close(window);
    }

private:
    int pick(int n) { return int(m_random.bounded(quint32(n))); }

    QWidget* pickWindow()
    {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w))
                shown.append(w);
        return shown.isEmpty() ? nullptr : shown[pick(int(shown.size()))];
    }

    // Form3's "Yes" ends the program by design: the one place never clicked.
    static bool endsTheProgram(QWidget* w)
    {
        Form3* exit = windows::loaded<Form3>();
        return exit && w == exit->Label2;
    }

    QWidget* pickWidget(QWidget* window)
    {
        QList<QWidget*> all{window};
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && !endsTheProgram(w))
                all.append(w);
        return all[pick(int(all.size()))];
    }

    QPoint somewhere(QWidget* w)
    {
        const QSize s = w->size().expandedTo(QSize(1, 1));
        // Mostly inside, sometimes just outside, as a drag that leaves does.
        return QPoint(pick(s.width() + 40) - 20, pick(s.height() + 40) - 20);
    }

    Qt::KeyboardModifiers modifiers()
    {
        const quint32 m = m_random.bounded(8u);
        Qt::KeyboardModifiers r;
        if (m & 1)
            r |= Qt::ShiftModifier;
        if (m & 2)
            r |= Qt::ControlModifier;
        if (m & 4 && pick(4) == 0)
            r |= Qt::AltModifier;
        return r;
    }

    QString mouse(QWidget* w)
    {
        QPointer<QWidget> target(w);
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[pick(4)];
        const QPoint at = somewhere(w);
        const int what = pick(5);
        const QString name = w->objectName() + u'@' + w->window()->objectName();
        setNote(QStringLiteral("mouse %1 button %2 on %3").arg(what).arg(int(button)).arg(name));
        switch (what) {
        case 0:
            QTest::mousePress(w, button, modifiers(), at);
            return QStringLiteral("press %1").arg(name);
        case 1:
            QTest::mouseRelease(w, button, modifiers(), at);
            return QStringLiteral("release %1").arg(name);
        case 2:
            QTest::mouseDClick(w, button, modifiers(), at);
            return QStringLiteral("double click %1").arg(name);
        case 3:
            QTest::mouseClick(w, button, modifiers(), at);
            return QStringLiteral("click %1").arg(name);
        default: {
            // A drag: press, a few moves, release, as long as the widget lives.
            QTest::mousePress(w, button, {}, at);
            for (int i = 0; i < 5 && target; ++i)
                QTest::mouseMove(target, somewhere(target));
            if (target)
                QTest::mouseRelease(target, button, {}, somewhere(target));
            return QStringLiteral("drag %1").arg(name);
        }
        }
    }

    QString key(QWidget* w)
    {
        static const Qt::Key keys[] = {
            Qt::Key_A,      Qt::Key_Z,        Qt::Key_Y,      Qt::Key_N,     Qt::Key_O,      Qt::Key_S,
            Qt::Key_P,      Qt::Key_0,        Qt::Key_9,      Qt::Key_Minus, Qt::Key_Period, Qt::Key_Comma,
            Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Escape, Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Backspace,
            Qt::Key_Delete, Qt::Key_Left,     Qt::Key_Right,  Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Home,
            Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Space, Qt::Key_F1,   Qt::Key_F5,
            Qt::Key_E,      Qt::Key_Plus,
        };
        Qt::Key k = keys[pick(int(std::size(keys)))];
        const Qt::KeyboardModifiers m = modifiers();
        QWidget* target = QApplication::focusWidget() && pick(2) ? QApplication::focusWidget() : w;
        if (endsTheProgram(target))
            target = target->window();
        // The exit confirmation takes Y for "Yes", and Enter or Space on a
        // focused "Yes": those would end the program, and with it every
        // dialog's loop. "No" stands in.
        if (Form3* exit = windows::loaded<Form3>(); exit && target->window() == exit &&
            (k == Qt::Key_Y || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space))
            k = Qt::Key_N;
        setNote(QStringLiteral("key %1+%2 on %3").arg(int(m)).arg(int(k)).arg(target->objectName()));
        QTest::keyClick(target, k, m);
        return QStringLiteral("key %1+%2 on %3").arg(int(m)).arg(int(k)).arg(target->objectName());
    }

    QString typed(QWidget* window)
    {
        QList<QLineEdit*> fields = window->findChildren<QLineEdit*>();
        fields.erase(std::remove_if(fields.begin(), fields.end(), [](QLineEdit* f) { return !f->isVisible(); }),
                     fields.end());
        if (fields.isEmpty())
            return QStringLiteral("no field");
        QPointer<QLineEdit> f = fields[pick(int(fields.size()))];
        static const QString pieces[] = {
            "0", "1", "-1", "100", "99999999999", "1e308", "-1e308", "1e-320", ".", "-", "+", "e", "&H",
            "&HFFFFFFFF", "NaN", "inf", "3,5", " ", "abc", "%", "\u00e9", "\u4e2d", "\U0001F600", "\t", "''", "32768",
            "-32769", "2147483648", "1d2", "0x1F",
        };
        QString text;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i)
            text += pieces[pick(int(std::size(pieces)))];
        const QString name = f->objectName();
        setNote(QStringLiteral("typing \"%1\" into %2").arg(text, name));
        if (pick(2))
            f->selectAll();
        // Character by character, as a keyboard sends them (also those no key names).
        for (const char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (c < 128)
                QTest::keyClick(f, char(c));
            else
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, one, Qt::NoModifier);
            if (!f)
                break;
        }
        if (f && pick(3) == 0)
            QTest::keyClick(f, Qt::Key_Return);
        return QStringLiteral("type \"%1\" into %2").arg(text, name);
    }

    QString command()
    {
        Form1* main = windows::loaded<Form1>();
        if (!main)
            return QStringLiteral("no main window");
        QList<QAction*> actions;
        for (QAction* a : main->findChildren<QAction*>())
            if (!a->menu() && !a->isSeparator() && a->isEnabled())
                actions.append(a);
        if (actions.isEmpty())
            return QStringLiteral("no command");
        QAction* a = actions[pick(int(actions.size()))];
        const QString name = a->objectName();
        setNote(QStringLiteral("command %1").arg(name));
        a->trigger();
        return QStringLiteral("command %1").arg(name);
    }

    QString resize(QWidget* window)
    {
        const QSize s(1 + pick(2000), 1 + pick(1400));
        setNote(QStringLiteral("resize %1").arg(window->objectName()));
        if (pick(4) == 0)
            window->showMaximized();
        else if (pick(8) == 0)
            window->showMinimized();
        else
            window->resize(s);
        return QStringLiteral("resize %1 to %2x%3").arg(window->objectName()).arg(s.width()).arg(s.height());
    }

    QString close(QWidget* window)
    {
        // The main window rarely: closed, it leaves only the confirmation.
        if (qobject_cast<Form1*>(window) && pick(5) != 0)
            return resize(window);
        const QString name = window->objectName();
        setNote(QStringLiteral("close %1").arg(name));
        window->close();
        return QStringLiteral("close %1").arg(name);
    }

    QRandomGenerator m_random;
    Answerer m_answerer;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED COUNT\n", argv[0]);
        return 2;
    }
    // The storm makes folders in file dialogs wherever they open.
    const OwnWorkFolder work(true);
    const FileDialogFence fence(QDir::currentPath());
    stormSeed = std::strtoull(argv[1], nullptr, 10);
    const long count = std::strtol(argv[2], nullptr, 10);

    // A hang is an event that never returns: the watchdog ends the run.
    std::thread watchdog([] {
        quint64 last = heartbeat.load();
        int still = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const quint64 now = heartbeat.load();
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= HangSeconds) {
                const std::lock_guard<std::mutex> hold(noteLock);
                std::fprintf(stderr, "storm: seed %llu hangs at event %llu (%s)\n",
                             static_cast<unsigned long long>(stormSeed), static_cast<unsigned long long>(now),
                             note.constData());
                std::abort();
            }
        }
    });

    windows::load<Form1>().showMaximizedAtStart();
    Storm storm(stormSeed);
    int failures = 0;
    QElapsedTimer clock;
    clock.start();
    for (long i = 0; i < count; ++i) {
        heartbeat = quint64(i);
        QElapsedTimer one;
        one.start();
        const QString what = storm.step();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (one.elapsed() > SlowMs) {
            std::fprintf(stderr, "storm: seed %llu event %ld (%s) took %lld ms\n",
                         static_cast<unsigned long long>(stormSeed), i, qPrintable(what), one.elapsed());
            ++failures;
        }
        if (qEnvironmentVariableIsSet("PICTRA_STORM_TRACE"))
            std::fprintf(stderr, "%ld %s\n", i, qPrintable(what));
    }

    // The program still answers: a main window or its exit confirmation is
    // there, and a timer fires.
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    QTest::qWait(200);
    const bool windowLeft = windows::loaded<Form1>() || windows::loaded<Form3>();
    finished = true;
    watchdog.join();
    std::printf("storm: seed %llu, %ld events in %.1f s, %d too slow, %s\n",
                static_cast<unsigned long long>(stormSeed), count, clock.elapsed() / 1000.0, failures,
                answered && windowLeft ? "the program answers" : "THE PROGRAM DOES NOT ANSWER");
    windows::unloadAll();
    return failures == 0 && answered && windowLeft ? 0 : 1;
}

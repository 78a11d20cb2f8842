#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

// Answers the modal windows that open while it lives, as a user would: types
// the next queued name into a file dialog (after choosing the next queued
// filter, if any) and confirms it (an empty name cancels with Escape),
// presses the given button in a message box, noting its title and text,
// and hands any other dialog to the next queued answer (accepting it when
// there is none).
class ModalAnswers : public QObject {
public:
    ModalAnswers()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    std::deque<QString> names;
    std::deque<QString> nameFilters;
    std::deque<std::function<void(QDialog&)>> dialogAnswers;
    QStringList otherDialogs; // the titles of the other dialogs answered
    // The next message boxes' answers, then `button` for the rest.
    std::deque<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton button = QMessageBox::Ignore;

    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    std::vector<Box> boxes;
    int dialogs = 0;
    QString dialogTitle;
    QStringList dialogFilters;
    QString dialogSelectedFilter;
    QString dialogFolder; // where the dialog stood when it opened

private:
    void poll()
    {
        if (m_last && !m_last->isVisible())
            m_last = nullptr; // closed: the same dialog may come again
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last)
            return;
        if (auto* d = qobject_cast<QFileDialog*>(w)) {
            if (!d->isVisible())
                return;
            if (!d->isActiveWindow()) {
                d->activateWindow();
                return;
            }
            // It lists its folder in the background and may select again
            // when done: let it settle as a user's eye would.
            if (w != m_settling) {
                m_settling = w;
                m_polls = 0;
            }
            if (++m_polls < 10)
                return;
            m_last = w;
            ++dialogs;
            dialogTitle = d->windowTitle();
            dialogFilters = d->nameFilters();
            dialogSelectedFilter = d->selectedNameFilter();
            dialogFolder = d->directory().absolutePath();
            const QString name = names.empty() ? QString() : names.front();
            if (!names.empty())
                names.pop_front();
            if (!nameFilters.empty()) {
                d->selectNameFilter(nameFilters.front());
                nameFilters.pop_front();
            }
            if (name.isEmpty()) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            // The user goes to the folder first, then types the name: typing a
            // path letter by letter makes the dialog wander into each folder.
            const QFileInfo target(name);
            d->setDirectory(target.absolutePath());
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Into the name field, as a click puts the user there: the
            // dialog drops its old selection only for a focused field.
            d->activateWindow();
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            QTest::keyClicks(edit, target.fileName());
            QApplication::processEvents();
            if (edit->text() != target.fileName()) {
                m_last = nullptr; // retyped at the next poll
                return;
            }
            // A name that matches a file opens the completion list; the
            // user closes it before confirming.
            if (QCompleter* c = edit->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (auto* b = qobject_cast<QMessageBox*>(w)) {
            if (!b->isVisible())
                return;
            m_last = w;
            boxes.push_back({b->windowTitle(), b->text(), b->icon(), b->standardButtons(),
                             b->defaultButton() ? b->standardButton(b->defaultButton()) : QMessageBox::NoButton});
            QMessageBox::StandardButton answer = button;
            if (!buttons.empty()) {
                answer = buttons.front();
                buttons.pop_front();
            }
            QAbstractButton* pressed = b->button(answer);
            if (!pressed)
                qFatal("The box \"%s\" has no button %d", qPrintable(b->text()), int(answer));
            pressed->click();
        } else if (auto* other = qobject_cast<QDialog*>(w)) {
            if (!other->isVisible())
                return;
            m_last = w;
            otherDialogs << other->windowTitle();
            if (dialogAnswers.empty()) {
                other->accept();
                return;
            }
            const auto answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            answer(*other);
        }
    }

    QTimer m_poll;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_settling;
    int m_polls = 0;
};

#pragma once

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>

namespace pictra::worker {

// Work on a worker thread while the window goes on: past half a second a
// progress window (window-modal, named `name`, its object name `objectName`)
// shows, and its Cancel or Escape drops the work's result. `done` runs on
// the interface thread with the result unless it was dropped or the window
// went first. The work must not touch the window or the editor.
template <class T>
void run(QWidget* window, const char* objectName, const QString& name, std::function<T()> work,
         std::function<void(const T&)> done)
{
    auto* watcher = new QFutureWatcher<T>(window);
    auto* progress = new QProgressDialog(name + QStringLiteral("..."), QStringLiteral("Cancel"), 0, 0, window);
    progress->setObjectName(QLatin1String(objectName));
    progress->setWindowTitle(name);
    progress->setAccessibleName(name);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setValue(0);
    auto cancelled = std::make_shared<bool>(false);
    const auto cancel = [cancelled] { *cancelled = true; };
    QObject::connect(progress, &QProgressDialog::canceled, window, cancel);
    QObject::connect(progress, &QDialog::rejected, window, cancel);
    QObject::connect(watcher, &QFutureWatcherBase::finished, window, [watcher, progress, cancelled, done] {
        watcher->deleteLater();
        // Hidden now: a box that `done` may show comes next.
        progress->hide();
        progress->deleteLater();
        if (!*cancelled)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace pictra::worker

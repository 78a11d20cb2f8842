#pragma once

#include "editor/picture.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLockFile>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <optional>

namespace pictra {

class Surface;

// A copy of the drawing kept on disk while it has changes that were neither
// saved nor opened, so that a run that ends abnormally (a crash, a kill, a
// power cut) loses a few seconds at most, or a little more while the user
// draws on without a pause. Each process keeps its own copy,
// named by its id and start, beside a lock held while the process lives: a
// copy whose lock is free belongs to a run that did not end normally.
class Recovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 3000; // ms between checks for changes
    // A drawing that changed since the previous check is still being drawn:
    // its copy waits for a check that finds it still, unless the oldest
    // change not in the copy was first seen this long ago.
    static constexpr int DefaultMaxDeferral = 12000; // ms

    explicit Recovery(const QString& folder = defaultFolder());
    ~Recovery() override; // waits for a write under way; the copy stays

    // The user's data folder for Pictra; empty without HOME (and without
    // XDG_DATA_HOME): then no copy is kept.
    static QString defaultFolder();
    // The one this process keeps, if any.
    static Recovery* current();

    QString path() const { return m_path; }
    QString folder() const { return m_folder; }
    // The surface whose drawing is kept; a surface that goes away calls
    // unwatch() with itself.
    void watch(Surface* surface);
    void unwatch(Surface* surface);
    // The drawing as it is now is in the user's file: its copy can go.
    void markSaved();
    // A file replaced the drawing: the copy of the one before stays.
    void markOpened();
    void setInterval(int ms) { m_timer.setInterval(ms); }
    void setMaxDeferral(int ms) { m_maxDeferral = ms; }
    // Starts a write when the drawing changed since the last one and none
    // is under way; removes the copy when the drawing it holds is saved.
    void check();
    // The drawing leaves the surface (its window closes, a file replaces
    // it): changes not in the copy are written now, without waiting.
    void keepNow(Surface& surface);
    void waitForWrite();
    // A normal end: the copy and its lock go, and an adopted one.
    void discard();

    // Encodes the picture (with what it keeps beyond its size) and replaces
    // the file atomically; false when that failed. Safe on any thread.
    static bool write(const Picture& picture, const QString& path);
    // The one thread copies are written on, at the lowest priority: on two cores
    // the drawing, the display server and an encoding copy would otherwise
    // take turns, and the strokes would wait for the copy.
    static QThreadPool& worker();

    // A copy left by a run that did not end normally, locked by this process
    // so that no other one takes it too.
    struct Orphan {
        QString path;
        QImage image;
        std::unique_ptr<QLockFile> lock;
    };
    // The newest readable one; the others stay for a later start. Locks
    // of dead runs that guard no copy go.
    std::optional<Orphan> takeOrphan();
    // Removes the orphan's copy and lock.
    static void forget(Orphan& orphan);
    // The orphan's drawing is on the surface now: its copy stays until this
    // run has a copy of its own, the drawing is saved, or the run ends
    // normally.
    void adopt(Orphan orphan);

signals:
    // A write has ended (whether it succeeded).
    void written(bool ok);

private:
    void update(bool now);
    // Once for every write, from its watcher or from waitForWrite().
    void writeEnded();
    // The drawing in the copy is safe in a file: this run's copy and an
    // adopted one go.
    void removeCopies();
    void removeStaleLocks();

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    Surface* m_surface = nullptr;
    quint64 m_written = 0; // the surface's change count in the copy (or clean)
    quint64 m_clean = 0;   // the change count last saved or opened
    // The copy on disk (this run's or the adopted one) holds an earlier
    // state of the drawing on the surface, not of one it replaced.
    bool m_current = false;
    std::optional<Orphan> m_adopted;
    bool m_skipped = false; // the folder cannot be written: no copies this run
    quint64 m_seen = 0;      // the surface's change count at the previous check
    QElapsedTimer m_pending; // since a check first saw changes not in the copy
    int m_maxDeferral = DefaultMaxDeferral;
    QFutureWatcher<bool> m_writer;
    bool m_writing = false; // a write was started and its end not handled
};

} // namespace pictra

#pragma once

#include "editor/picture.h"

#include <QFuture>
#include <QLockFile>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace pictra {

class Editor;
class JournalWriter;
class Surface;

// A copy of the drawing kept on disk while it has changes that were neither
// saved nor opened, so that a run that ends abnormally (a crash, a kill, a
// power cut) loses at most the stroke in progress. The copy is a picture
// file beside a journal: every stroke's release and every whole-picture
// change appends the tiles it changed to the journal at once, and the
// picture file is written anew (and the journal started again) when the
// journal has grown past the picture or the drawing has been still for a
// while. Each process keeps its own copy, named by its id and start, beside
// a lock held while the process lives: a copy whose lock is free belongs to
// a run that did not end normally.
class Recovery : public QObject {
    Q_OBJECT
public:
    // A drawing still this long has its picture file written anew.
    static constexpr int DefaultIdleRewrite = 30000; // ms
    // After a failed write, how often a new copy is tried.
    static constexpr int DefaultRetry = 5000; // ms
    // How long a record may wait for the disk itself (one sync at most per this).
    static constexpr int SyncInterval = 1000; // ms

    explicit Recovery(const QString& folder = defaultFolder());
    ~Recovery() override; // waits for writes under way; the copy stays

    // The user's data folder for Pictra; empty without HOME (and without
    // XDG_DATA_HOME): then no copy is kept.
    static QString defaultFolder();
    // The one this process keeps, if any.
    static Recovery* current();

    // The picture file of the copy; its journal lies beside it.
    QString path() const { return m_path; }
    QString journalPath() const { return journalFor(m_path); }
    QString folder() const { return m_folder; }
    // The editor whose drawing is kept; one that goes away calls unwatch().
    void watch(Editor* editor);
    void unwatch(const Editor* editor);
    // The drawing as it is now is in the user's file: its copy can go.
    void markSaved();
    // A file replaced the drawing: the copy of the one before stays.
    void markOpened();
    void setIdleRewrite(int ms) { m_idle.setInterval(ms); }
    void setRetry(int ms) { m_retry.setInterval(ms); }
    // Records the changes not in the copy yet, unless a stroke is in
    // progress; removes the copy when the drawing it holds is saved. Runs by
    // itself whenever the interface has handled its events.
    void check();
    // The drawing leaves its surface (its window closes, a file replaces
    // it): the changes not in the copy are written now, stroke or not.
    void keepNow(const Surface& surface);
    // Every write asked for so far is done (or has failed).
    void waitForWrite();
    // A normal end: the copy and its lock go, and an adopted one.
    void discard();

    // Writes the picture (with what it keeps beyond its size) as the copy's
    // picture file, holding the journal's records up to `sequence`, and
    // replaces the file atomically; false (with the reason in `error`) when
    // that failed. Safe on any thread.
    static bool write(const Picture& picture, const QString& path, quint64 sequence = 0, QString* error = nullptr);
    // The drawing a copy holds: its picture file and the journal's whole
    // records after it, with what it keeps beyond its size, and the size of
    // the picture itself. Null when neither can be read.
    static QImage read(const QString& path, QSize* size = nullptr);
    static QString journalFor(const QString& path);
    // The one thread picture files are written on, at the lowest priority:
    // on two cores the drawing, the display server and an encoding would
    // otherwise take turns, and the strokes would wait for the copy.
    static QThreadPool& worker();
    // The one thread the journal is written on: a record is a few
    // milliseconds' work that must be on disk within 100 ms of the change, so
    // it runs at the normal priority, and never waits behind a picture file.
    static QThreadPool& journalWorker();

    // A copy left by a run that did not end normally, locked by this process
    // so that no other one takes it too.
    struct Orphan {
        QString path; // its picture file (which may be missing: the journal holds it all)
        QImage image; // with what it keeps beyond its size
        QSize size;   // the picture's own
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
    // A record or a picture file has been written, or failed.
    void written(bool ok);
    // Writing failed: the copy stops until a new one can be written, which
    // is tried every few seconds. Once per failure, with the system's reason.
    void stopped(const QString& reason);

private:
    // What the journal's thread does, one at a time, in order.
    struct Step {
        enum Kind { Record, Restart, Reset, Remove, Sync } kind;
        Picture picture;      // Record: the drawing; Reset: the one in the new picture file
        quint64 sequence = 0; // Restart, Reset: the record the picture file holds
        quint64 epoch = 0;
    };
    struct StepResult {
        bool ok = true;
        quint64 sequence = 0; // the journal's last record
        qint64 size = 0;      // its bytes
        QString error;
    };
    void record(bool duringStroke);
    void queue(Step step);
    void runNextStep();
    void stepEnded(quint64 id, const StepResult& result);
    void rewriteCopy();
    void startCopy(const Picture& picture, quint64 sequence, bool forRetry);
    void copyEnded(quint64 id, const QString& error);
    void retry();
    void failed(const QString& reason);
    void syncSoon();
    // The drawing in the copy is safe in a file: this run's copy and an
    // adopted one go.
    void removeCopies();
    void forgetAdopted();
    void removeStaleFiles();
    bool lockOnce();

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    Editor* m_editor = nullptr;
    QMetaObject::Connection m_idleLoop;
    quint64 m_recorded = 0; // the surface's change count in the copy (or clean)
    QSize m_recordedSize;
    quint64 m_clean = 0; // the change count last saved or opened
    // The copy on disk (this run's or the adopted one) holds an earlier
    // state of the drawing on the surface, not of one it replaced.
    bool m_current = false;
    std::optional<Orphan> m_adopted;
    bool m_skipped = false; // the folder cannot be written: no copies this run
    bool m_failing = false; // a write failed: no records until a new copy is in
    bool m_told = false;    // the failure was said
    // Counts the copies removed: what was asked before a removal is no
    // longer this run's copy when it ends.
    quint64 m_epoch = 0;

    // The journal's steps, run one at a time on its thread in this order.
    std::shared_ptr<JournalWriter> m_journal;
    std::deque<Step> m_steps;
    std::shared_ptr<const Step> m_running;
    QFuture<StepResult> m_stepFuture;
    quint64 m_stepId = 0;
    qint64 m_lastRecordedBytes = 0; // the pixels of the drawing after the last record
    quint64 m_lastSequence = 0;
    qint64 m_journalBytes = 0;

    // The picture file being written and the record it holds.
    bool m_copying = false;
    bool m_copyForRetry = false;
    quint64 m_copyEpoch = 0;
    Picture m_copyPicture;
    quint64 m_copySequence = 0;
    QFuture<QString> m_copyFuture;
    quint64 m_copyId = 0;
    quint64 m_inCopy = 0; // the record the picture file on disk holds

    QTimer m_idle;
    QTimer m_sync;
    QTimer m_retry;
};

} // namespace pictra

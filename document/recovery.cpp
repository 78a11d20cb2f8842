#include "document/recovery.h"

#include "document/journal.h"
#include "document/picturefile.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace pictra {

namespace {
Recovery* currentRecovery = nullptr;

const QString Prefix = QStringLiteral("recovery-");
const QString Suffix = QStringLiteral(".png");
const QString JournalSuffix = QStringLiteral(".journal");
const QString LockSuffix = QStringLiteral(".lock");
// The picture file names the last record it holds and the picture's own size
// (the image also holds what lies beyond it).
const QString SequenceKey = QStringLiteral("Pictra record");
const QString SizeKey = QStringLiteral("Pictra size");
// A temporary file of a write that never ended; a write under way is younger.
constexpr qint64 StaleTemporarySeconds = 600;

QString stem(const QString& copy)
{
    return copy.left(copy.size() - Suffix.size());
}

QString lockPath(const QString& copy)
{
    return stem(copy) + LockSuffix;
}

// One thread each. The picture files' gets the least share of the processor
// a thread can have and still be sure to get: the scheduler prefers the
// drawing and the display server, yet a copy the interface waits for (a
// closing window, a session's end) is done in moments on a busy machine too,
// where a thread of the idle class could wait for many seconds.
struct OneThread : QThreadPool {
    explicit OneThread(int nice)
    {
        setMaxThreadCount(1);
        setExpiryTimeout(-1); // the thread stays, and with it its priority
        start([nice] { setpriority(PRIO_PROCESS, gettid(), nice); });
    }
};

std::unique_ptr<QLockFile> lockFor(const QString& copy)
{
    auto lock = std::make_unique<QLockFile>(lockPath(copy));
    // Only a dead owner frees a lock, however long its run has been.
    lock->setStaleLockTime(0);
    return lock;
}

qint64 pictureBytes(const Picture& picture)
{
    return qint64(picture.size().width()) * picture.size().height() * 4;
}
} // namespace

Recovery::Recovery(const QString& folder)
    : m_folder(folder)
{
    // The start time too: a process id comes again after a reboot.
    m_path = QDir(m_folder).filePath(QStringLiteral("%1%2-%3%4")
                                         .arg(Prefix)
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QDateTime::currentMSecsSinceEpoch())
                                         .arg(Suffix));
    // No folder, no copy (and no path that would name the current folder).
    if (m_folder.isEmpty())
        m_path.clear();
    m_lock = lockFor(m_path);
    m_journal = std::make_shared<JournalWriter>(journalFor(m_path));
    m_idle.setSingleShot(true);
    m_idle.setInterval(DefaultIdleRewrite);
    connect(&m_idle, &QTimer::timeout, this, &Recovery::rewriteCopy);
    m_sync.setSingleShot(true);
    m_sync.setInterval(SyncInterval);
    connect(&m_sync, &QTimer::timeout, this, [this] { queue({Step::Sync, {}, 0, m_epoch}); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(DefaultRetry);
    connect(&m_retry, &QTimer::timeout, this, &Recovery::retry);
    if (!currentRecovery)
        currentRecovery = this;
}

Recovery::~Recovery()
{
    disconnect(m_idleLoop);
    waitForWrite();
    if (currentRecovery == this)
        currentRecovery = nullptr;
}

QString Recovery::defaultFolder()
{
    // Without a home the toolkit would name a folder under the root folder.
    if (qEnvironmentVariableIsEmpty("HOME") && !QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME")))
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

Recovery* Recovery::current()
{
    return currentRecovery;
}

QString Recovery::journalFor(const QString& path)
{
    return path.isEmpty() ? QString() : stem(path) + JournalSuffix;
}

void Recovery::watch(Editor* editor)
{
    m_editor = editor;
    disconnect(m_idleLoop);
    // A new surface starts with what it shows: nothing to keep until it
    // changes. The copy on disk is of the drawing it replaced and stays.
    if (editor) {
        m_recorded = m_clean = editor->surface.changeCount();
        m_recordedSize = editor->surface.pixelSize();
        // Whatever changed the drawing (a stroke's release, an effect, Open,
        // Paste, undo, a new size), the change is recorded once the
        // interface has handled the events that made it.
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread()))
            m_idleLoop = connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &Recovery::check);
    }
    m_current = false;
}

void Recovery::unwatch(const Editor* editor)
{
    if (m_editor == editor)
        watch(nullptr);
}

void Recovery::markSaved()
{
    if (!m_editor)
        return;
    m_editor->surface.flush();
    m_clean = m_editor->surface.changeCount();
}

void Recovery::markOpened()
{
    markSaved();
    m_current = false;
}

void Recovery::check()
{
    record(false);
}

void Recovery::keepNow(const Surface& surface)
{
    if (!m_editor || &m_editor->surface != &surface)
        return;
    record(true);
    waitForWrite();
}

bool Recovery::lockOnce()
{
    // Locked before this run's first copy exists: nothing to guard before, and the start stays quick.
    if (m_lock->isLocked())
        return true;
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder) && m_lock->tryLock(0))
        return true;
    // The drawing goes on without a copy; a box would stop the user for
    // something only a restart with another folder changes.
    m_skipped = true;
    std::fprintf(stderr, "%s\n",
                 qPrintable(m_folder.isEmpty()
                                ? QStringLiteral("pictra: no recovery copy is kept: no data folder (HOME is not set)")
                                : QStringLiteral("pictra: no recovery copy is kept: %1 cannot be written")
                                      .arg(QDir::toNativeSeparators(m_folder))));
    return false;
}

void Recovery::record(bool duringStroke)
{
    if (!m_editor || m_skipped)
        return;
    // A stroke is recorded when it is released, whole.
    if (m_editor->state.down && !duringStroke)
        return;
    Surface& surface = m_editor->surface;
    surface.flush();
    const quint64 changes = surface.changeCount();
    const QSize size = surface.pixelSize();
    if (changes == m_clean) {
        // The user's own file holds the drawing now; a copy of a drawing
        // it replaced is still the only one of that drawing. A picture file
        // being written goes when it is done.
        if (m_current && !m_copying)
            removeCopies();
        m_recorded = changes;
        m_recordedSize = size;
        return;
    }
    if (changes == m_recorded && size == m_recordedSize)
        return;
    if (m_failing) {
        if (!m_retry.isActive() && !m_copying)
            m_retry.start();
        return;
    }
    if (!lockOnce())
        return;
    m_recorded = changes;
    m_recordedSize = size;
    m_current = true;
    // Only the tiles written since the last snapshot are copied here, and
    // they go once written; the rest is shared, and comparing, encoding and
    // writing happen on a worker.
    queue({Step::Record, surface.snapshotToLetGo(), 0, m_epoch});
}

void Recovery::queue(Step step)
{
    // A record still waiting is overtaken: the newer one holds its changes too.
    if (step.kind == Step::Record && !m_steps.empty() && m_steps.back().kind == Step::Record)
        m_steps.back() = std::move(step);
    else
        m_steps.push_back(std::move(step));
    runNextStep();
}

void Recovery::runNextStep()
{
    if (m_running || m_steps.empty())
        return;
    m_running = std::make_shared<const Step>(std::move(m_steps.front()));
    m_steps.pop_front();
    const quint64 id = ++m_stepId;
    // The destructor waits for the step, so the recovery is there for its end.
    m_stepFuture = QtConcurrent::run(&journalWorker(), [this, id, journal = m_journal, step = m_running] {
        bool ok = true;
        switch (step->kind) {
        case Step::Record:
            ok = journal->append(step->picture);
            break;
        case Step::Restart:
            ok = journal->restart(step->sequence);
            break;
        case Step::Reset:
            ok = journal->restart(step->picture, step->sequence);
            break;
        case Step::Remove:
            journal->remove();
            break;
        case Step::Sync:
            ok = journal->sync();
            break;
        }
        const StepResult result{ok, journal->sequence(), journal->size(), ok ? QString() : journal->error()};
        QMetaObject::invokeMethod(this, [this, id, result] { stepEnded(id, result); }, Qt::QueuedConnection);
        return result;
    });
}

void Recovery::stepEnded(quint64 id, const StepResult& result)
{
    if (id != m_stepId || !m_running)
        return; // handled already
    const std::shared_ptr<const Step> step = std::exchange(m_running, nullptr);
    m_lastSequence = result.sequence;
    m_journalBytes = result.size;
    if (!result.ok) {
        failed(result.error);
    } else if (step->epoch == m_epoch) {
        switch (step->kind) {
        case Step::Record:
            m_lastRecordedBytes = pictureBytes(step->picture);
            // This run's own copy holds the newest drawing: an adopted one is not needed any more.
            forgetAdopted();
            m_idle.start();
            if (!m_sync.isActive())
                m_sync.start();
            if (m_journalBytes > m_lastRecordedBytes)
                rewriteCopy();
            emit written(true);
            break;
        case Step::Reset:
            m_lastRecordedBytes = pictureBytes(step->picture);
            m_failing = false;
            m_told = false;
            forgetAdopted();
            emit written(true);
            break;
        case Step::Remove:
            m_inCopy = m_lastSequence;
            break;
        case Step::Restart:
        case Step::Sync:
            break;
        }
    }
    runNextStep();
    // What changed while the journal waited for a new copy.
    if (result.ok && step->kind == Step::Reset)
        check();
}

void Recovery::rewriteCopy()
{
    if (m_copying || m_failing || m_lastSequence == m_inCopy || !m_current || !m_editor)
        return;
    // The records' pictures are not kept: the surface gives the drawing
    // again, when it is still the one the last record holds. Otherwise the
    // next record's end, or the drawing still, tries again.
    const auto records = [](const Step& step) { return step.kind == Step::Record || step.kind == Step::Reset; };
    if ((m_running && records(*m_running)) || std::any_of(m_steps.begin(), m_steps.end(), records) ||
        m_editor->state.down)
        return;
    Surface& surface = m_editor->surface;
    surface.flush();
    if (surface.changeCount() != m_recorded || surface.pixelSize() != m_recordedSize)
        return;
    startCopy(surface.snapshotToLetGo(), m_lastSequence, false);
}

void Recovery::startCopy(const Picture& picture, quint64 sequence, bool forRetry)
{
    m_copying = true;
    m_copyForRetry = forRetry;
    m_copyPicture = picture;
    m_copySequence = sequence;
    m_copyEpoch = m_epoch;
    const quint64 id = ++m_copyId;
    m_copyFuture = QtConcurrent::run(&worker(), [this, id, picture, sequence, path = m_path] {
        QString error;
        write(picture, path, sequence, &error);
        QMetaObject::invokeMethod(this, [this, id, error] { copyEnded(id, error); }, Qt::QueuedConnection);
        return error;
    });
}

void Recovery::copyEnded(quint64 id, const QString& error)
{
    if (id != m_copyId || !m_copying)
        return; // handled already
    m_copying = false;
    const Picture picture = std::exchange(m_copyPicture, Picture());
    if (!error.isEmpty()) {
        failed(error);
        return;
    }
    if (m_copyEpoch != m_epoch) {
        // The drawing was saved meanwhile: the file is of no use.
        QFile::remove(m_path);
        return;
    }
    m_inCopy = m_copySequence;
    if (m_failing && !m_copyForRetry) {
        // Written as the journal failed: only a new copy after the failure starts it again.
        m_retry.start();
        return;
    }
    // Only now may the journal start again: until the picture file was in
    // place, the old one and the whole journal held the drawing.
    if (m_copyForRetry)
        queue({Step::Reset, picture, m_copySequence, m_epoch});
    else
        queue({Step::Restart, {}, m_copySequence, m_epoch});
    if (m_lastSequence != m_inCopy)
        m_idle.start();
    emit written(true);
}

void Recovery::failed(const QString& reason)
{
    if (!m_failing) {
        m_failing = true;
        // The records wait for a new copy; a removal still goes ahead.
        std::erase_if(m_steps, [](const Step& s) { return s.kind != Step::Remove; });
        m_idle.stop();
        m_sync.stop();
    }
    if (!m_told) {
        m_told = true;
        emit stopped(reason);
    }
    m_retry.start();
    emit written(false);
}

void Recovery::retry()
{
    // A picture file under way tries again when it ends.
    if (!m_failing || m_copying || !m_editor)
        return;
    if (m_editor->state.down) {
        m_retry.start(); // the stroke's release is recorded whole
        return;
    }
    Surface& surface = m_editor->surface;
    surface.flush();
    // A drawing with nothing to keep tries again when it changes.
    if (surface.changeCount() == m_clean || !lockOnce())
        return;
    m_recorded = surface.changeCount();
    m_recordedSize = surface.pixelSize();
    m_current = true;
    startCopy(surface.snapshotToLetGo(), m_lastSequence + 1, true);
}

void Recovery::waitForWrite()
{
    for (;;) {
        if (m_running) {
            m_stepFuture.waitForFinished();
            stepEnded(m_stepId, m_stepFuture.result());
        } else if (m_copying) {
            m_copyFuture.waitForFinished();
            copyEnded(m_copyId, m_copyFuture.result());
        } else {
            return;
        }
    }
}

void Recovery::removeCopies()
{
    ++m_epoch;
    QFile::remove(m_path);
    queue({Step::Remove, {}, 0, m_epoch});
    m_lastRecordedBytes = 0;
    m_journalBytes = 0;
    m_idle.stop();
    m_current = false;
    forgetAdopted();
}

void Recovery::forgetAdopted()
{
    if (m_adopted) {
        forget(*m_adopted);
        m_adopted.reset();
    }
}

void Recovery::discard()
{
    disconnect(m_idleLoop);
    m_editor = nullptr;
    m_idle.stop();
    m_sync.stop();
    m_retry.stop();
    waitForWrite();
    removeCopies();
    waitForWrite();
    m_lock->unlock();
}

QThreadPool& Recovery::worker()
{
    static OneThread pool(19);
    return pool;
}

QThreadPool& Recovery::journalWorker()
{
    static OneThread pool(0);
    return pool;
}

bool Recovery::write(const Picture& picture, const QString& path, quint64 sequence, QString* error)
{
    QImage image = picture.withBeyond();
    try {
        if (image.isNull())
            throw AppError(AppError::InvalidPicture);
        image.setText(SequenceKey, QString::number(sequence));
        image.setText(SizeKey, QStringLiteral("%1x%2").arg(picture.size().width()).arg(picture.size().height()));
        replaceFile(path, [&](QIODevice& file) {
            QImageWriter writer(&file, "png");
            writer.setQuality(80); // zlib level 1: fast, and drawings compress well anyway
            return writer.write(image);
        });
    } catch (const AppError& e) {
        if (error)
            *error = e.description();
        return false;
    }
    return true;
}

QImage Recovery::read(const QString& path, QSize* size)
{
    journal::State state;
    QImageReader reader(path, "png");
    if (reader.canRead()) {
        // Qt's default limit refuses large drawings; this one is Pictra's own.
        const QSize size = reader.size().boundedTo(QSize(MaxPictureSide, MaxPictureSide));
        const qint64 megabytes = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(int(std::max<qint64>(megabytes, QImageReader::allocationLimit())));
        const QImage image = reader.read();
        const QStringList own = image.text(SizeKey).split(u'x');
        const QSize pictureSize = own.size() == 2 ? QSize(own[0].toInt(), own[1].toInt()) : image.size();
        state = journal::State::fromCopy(image, pictureSize, image.text(SequenceKey).toULongLong());
    }
    QFile journal(journalFor(path));
    if (journal.open(QIODevice::ReadOnly) && journal.size() > 0) {
        // Read in place: a journal may be as large as the picture.
        if (const uchar* bytes = journal.map(0, journal.size()))
            state.replay(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), journal.size()));
    }
    if (!state.isValid())
        return {};
    if (size)
        *size = state.size();
    return state.picture().withBeyond();
}

void Recovery::removeStaleFiles()
{
    QDir dir(m_folder);
    const QFileInfoList locks = dir.entryInfoList({Prefix + u'*' + LockSuffix}, QDir::Files);
    for (const QFileInfo& info : locks) {
        const QString lock = info.absoluteFilePath();
        const QString copy = lock.left(lock.size() - LockSuffix.size()) + Suffix;
        if (QFile::exists(copy) || QFile::exists(journalFor(copy))
            || lock == QFileInfo(lockPath(m_path)).absoluteFilePath())
            continue;
        // Taken only from a run that is gone; unlocking removes it.
        const std::unique_ptr<QLockFile> stale = lockFor(copy);
        if (stale->tryLock(0))
            stale->unlock();
    }
    // Left by writes a killed run never finished.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral(".pictra-*.tmp")}, QDir::Files | QDir::Hidden))
        if (info.lastModified().secsTo(now) > StaleTemporarySeconds)
            QFile::remove(info.absoluteFilePath());
}

std::optional<Recovery::Orphan> Recovery::takeOrphan()
{
    if (m_folder.isEmpty())
        return std::nullopt;
    removeStaleFiles();
    QDir dir(m_folder);
    const QFileInfoList files = dir.entryInfoList({Prefix + u'*' + Suffix, Prefix + u'*' + JournalSuffix}, QDir::Files,
                                                  QDir::Time); // newest first
    QStringList seen;
    for (const QFileInfo& info : files) {
        QString copy = info.absoluteFilePath();
        if (copy.endsWith(JournalSuffix))
            copy = copy.left(copy.size() - JournalSuffix.size()) + Suffix;
        if (seen.contains(copy) || copy == QFileInfo(m_path).absoluteFilePath())
            continue;
        seen.append(copy);
        Orphan orphan{copy, {}, {}, lockFor(copy)};
        if (!orphan.lock->tryLock(0))
            continue; // its run goes on
        orphan.image = read(copy, &orphan.size);
        if (orphan.image.isNull()) {
            orphan.lock->unlock(); // never removed unasked: it stays for a later look
            continue;
        }
        return orphan;
    }
    return std::nullopt;
}

void Recovery::forget(Orphan& orphan)
{
    QFile::remove(orphan.path);
    QFile::remove(journalFor(orphan.path));
    if (orphan.lock)
        orphan.lock->unlock();
}

void Recovery::adopt(Orphan orphan)
{
    if (m_adopted)
        forget(*m_adopted);
    m_adopted = std::move(orphan);
    // Until this run writes its own, the adopted copy is the drawing's.
    m_current = true;
}

} // namespace pictra

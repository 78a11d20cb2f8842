#include "document/recovery.h"

#include "document/picturefile.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace pictra {

namespace {
Recovery* currentRecovery = nullptr;

const QString Prefix = QStringLiteral("recovery-");
const QString Suffix = QStringLiteral(".png");
const QString LockSuffix = QStringLiteral(".lock");

QString lockPath(const QString& copy)
{
    return copy.left(copy.size() - Suffix.size()) + LockSuffix;
}

// One thread, at the least share of the processor a thread can have and
// still be sure to get: the scheduler prefers the drawing and the display
// server, yet a copy the interface waits for (a closing window, a session's
// end) is done in moments on a busy machine too, where a thread of the idle
// class could wait for many seconds, and the session may not wait so long.
struct LowPriorityWorker : QThreadPool {
    LowPriorityWorker()
    {
        setMaxThreadCount(1);
        setExpiryTimeout(-1); // the thread stays, and with it its priority
        start([] { setpriority(PRIO_PROCESS, gettid(), 19); });
    }
};

std::unique_ptr<QLockFile> lockFor(const QString& copy)
{
    auto lock = std::make_unique<QLockFile>(lockPath(copy));
    // Only a dead owner frees a lock, however long its run has been.
    lock->setStaleLockTime(0);
    return lock;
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
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &Recovery::check);
    connect(&m_writer, &QFutureWatcher<bool>::finished, this, &Recovery::writeEnded);
    if (!currentRecovery)
        currentRecovery = this;
}

Recovery::~Recovery()
{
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

void Recovery::watch(Surface* surface)
{
    m_surface = surface;
    // A new surface starts with what it shows: nothing to keep until it
    // changes. The copy on disk is of the drawing it replaced and stays.
    m_written = m_clean = m_seen = surface ? surface->changeCount() : 0;
    m_current = false;
    if (surface)
        m_timer.start();
    else
        m_timer.stop();
}

void Recovery::unwatch(Surface* surface)
{
    if (m_surface == surface)
        watch(nullptr);
}

void Recovery::markSaved()
{
    if (!m_surface)
        return;
    m_surface->flush();
    m_clean = m_surface->changeCount();
}

void Recovery::markOpened()
{
    markSaved();
    m_current = false;
}

void Recovery::check()
{
    update(false);
}

void Recovery::keepNow(Surface& surface)
{
    if (m_surface != &surface)
        return;
    waitForWrite();
    update(true);
}

void Recovery::update(bool now)
{
    if (!m_surface || m_writer.isRunning() || m_skipped)
        return;
    m_surface->flush();
    const quint64 changes = m_surface->changeCount();
    const bool stillDrawing = changes != m_seen;
    m_seen = changes;
    if (changes == m_clean) {
        // The user's own file holds the drawing now; a copy of a drawing
        // it replaced is still the only one of that drawing.
        if (m_current)
            removeCopies();
        m_written = changes;
        m_pending.invalidate();
        return;
    }
    if (changes == m_written)
        return;
    if (!m_pending.isValid())
        m_pending.start();
    // While the user draws on, a copy would be stale in a moment and
    // encoding it would slow the drawing down: it waits for a pause.
    if (!now && stillDrawing && m_pending.elapsed() < m_maxDeferral)
        return;
    m_pending.invalidate();
    // Locked before this run's first copy exists: nothing to guard before, and the start stays quick.
    if (!m_lock->isLocked() && (m_folder.isEmpty() || !QDir().mkpath(m_folder) || !m_lock->tryLock(0))) {
        // The drawing goes on without a copy; a box would stop the user for
        // something only a restart with another folder changes.
        m_skipped = true;
        m_timer.stop();
        std::fprintf(stderr, "%s\n",
                     qPrintable(m_folder.isEmpty()
                                    ? QStringLiteral("pictra: no recovery copy is kept: no data folder (HOME is not set)")
                                    : QStringLiteral("pictra: no recovery copy is kept: %1 cannot be written")
                                          .arg(QDir::toNativeSeparators(m_folder))));
        return;
    }
    m_written = changes;
    m_current = true;
    // Only the tiles written since the last snapshot are copied here; the
    // rest is shared, and encoding and writing happen on a worker.
    const Picture picture = m_surface->snapshot();
    m_writing = true;
    m_writer.setFuture(QtConcurrent::run(&worker(), [picture, path = m_path] { return write(picture, path); }));
}

void Recovery::waitForWrite()
{
    m_writer.waitForFinished();
    writeEnded();
}

void Recovery::writeEnded()
{
    if (!std::exchange(m_writing, false))
        return; // handled already
    const bool ok = m_writer.result();
    // This run's own copy holds the newest drawing: an adopted one is not needed any more.
    if (ok && m_adopted) {
        forget(*m_adopted);
        m_adopted.reset();
    }
    emit written(ok);
}

void Recovery::removeCopies()
{
    QFile::remove(m_path);
    m_current = false;
    if (m_adopted) {
        forget(*m_adopted);
        m_adopted.reset();
    }
}

void Recovery::discard()
{
    m_timer.stop();
    m_surface = nullptr;
    waitForWrite();
    removeCopies();
    m_lock->unlock();
}

QThreadPool& Recovery::worker()
{
    static LowPriorityWorker pool;
    return pool;
}

bool Recovery::write(const Picture& picture, const QString& path)
{
    QImage image = picture.toImage();
    const QImage& beyond = picture.beyond();
    if (!beyond.isNull()) {
        // What the surface keeps past its edges comes back too.
        QImage all(image.size().expandedTo(beyond.size()), QImage::Format_RGB32);
        all.fill(Qt::white);
        QPainter p(&all);
        p.drawImage(QPoint(0, 0), beyond);
        p.drawImage(QPoint(0, 0), image);
        p.end();
        image = all;
    }
    if (image.isNull())
        return false;
    try {
        replaceFile(path, [&image](QIODevice& file) {
            QImageWriter writer(&file, "png");
            writer.setQuality(80); // zlib level 1: fast, and drawings compress well anyway
            return writer.write(image);
        });
    } catch (const AppError&) {
        return false;
    }
    return true;
}

void Recovery::removeStaleLocks()
{
    const QFileInfoList locks = QDir(m_folder).entryInfoList({Prefix + u'*' + LockSuffix}, QDir::Files);
    for (const QFileInfo& info : locks) {
        const QString lock = info.absoluteFilePath();
        const QString copy = lock.left(lock.size() - LockSuffix.size()) + Suffix;
        if (QFile::exists(copy) || lock == QFileInfo(lockPath(m_path)).absoluteFilePath())
            continue;
        // Taken only from a run that is gone; unlocking removes it.
        const std::unique_ptr<QLockFile> stale = lockFor(copy);
        if (stale->tryLock(0))
            stale->unlock();
    }
}

std::optional<Recovery::Orphan> Recovery::takeOrphan()
{
    if (m_folder.isEmpty())
        return std::nullopt;
    removeStaleLocks();
    QDir dir(m_folder);
    const QFileInfoList copies =
        dir.entryInfoList({Prefix + u'*' + Suffix}, QDir::Files, QDir::Time); // newest first
    for (const QFileInfo& info : copies) {
        const QString copy = info.absoluteFilePath();
        if (copy == QFileInfo(m_path).absoluteFilePath())
            continue;
        Orphan orphan{copy, {}, lockFor(copy)};
        if (!orphan.lock->tryLock(0))
            continue; // its run goes on
        QImageReader reader(copy, "png");
        // Qt's default limit refuses large drawings; this one is Pictra's own.
        const QSize size = reader.size().boundedTo(QSize(MaxPictureSide, MaxPictureSide));
        const qint64 megabytes = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(int(std::max<qint64>(megabytes, QImageReader::allocationLimit())));
        orphan.image = reader.read();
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

#include "document/filecommands.h"

#include "extras/errortrap.h"
#include "extras/filedialog.h"
#include "document/picturefile.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMessageBox>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

namespace pictra {

FileCommands::FileCommands(QWidget* window, Editor& editor)
    : QObject(window), m_window(window), m_editor(editor)
{
    for (QTimer* t : {&opener, &saver, &saqav}) {
        t->setSingleShot(true);
        t->setInterval(10);
    }
    connect(&opener, &QTimer::timeout, this, &FileCommands::opener_Timer);
    connect(&saver, &QTimer::timeout, this, &FileCommands::saver_Timer);
    connect(&saqav, &QTimer::timeout, this, &FileCommands::saqav_Timer);
    m_progressTick.setInterval(100);
    connect(&m_progressTick, &QTimer::timeout, this, &FileCommands::showReading);
}

FileCommands::~FileCommands()
{
    // A read still under way ends at its next block; its picture has nowhere to go.
    if (m_reading)
        m_reading->cancelled = true;
}

QFileDialog* FileCommands::cdl()
{
    if (m_cdl)
        return m_cdl;
    m_cdl = makeFileDialog(m_window);
    m_cdl->setObjectName(QStringLiteral("cdl"));
    // The suffix is appended after the dialog: asking about the name as typed would ask about the wrong file.
    m_cdl->setOption(QFileDialog::DontConfirmOverwrite);
    return m_cdl;
}

namespace {

// "Pictures" with the name patterns of every format Open reads, and of
// the program's own Save as, in lower and upper case: the dialog's
// patterns heed case, and cameras name their files in capitals.
QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns << QStringLiteral("*.pictra");
    patterns.removeDuplicates();
    for (qsizetype i = 0, n = patterns.size(); i < n; ++i)
        patterns << patterns.at(i).toUpper();
    return QStringLiteral("Pictures (%1)").arg(patterns.join(u' '));
}

} // namespace

bool FileCommands::ask(const QString& title, bool saving)
{
    cdl();
    m_cdl->setWindowTitle(title);
    m_cdl->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_cdl->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // First and chosen, an entry named by the filter text; it lists the files ending so.
    const QString pattern = m_filter.startsWith(u'*') ? m_filter : u'*' + m_filter;
    QStringList filters{QStringLiteral("%1 (%2)").arg(m_filter, pattern)};
    // Open also offers every picture it reads, and every file.
    if (!saving)
        filters << pictureFilter() << QStringLiteral("All files (*)");
    m_cdl->setNameFilters(filters);
    m_cdl->selectNameFilter(filters.constFirst());
    if (!m_fileName.isEmpty())
        m_cdl->selectFile(m_fileName);
    if (m_cdl->exec() != QDialog::Accepted || m_cdl->selectedFiles().isEmpty())
        return false; // a cancelled dialog leaves everything as it was
    m_fileName = m_cdl->selectedFiles().constFirst();
    return true;
}

void FileCommands::opn_Click()
{
    if (ask(QStringLiteral("Open"), false))
        opener.start();
}

void FileCommands::openPath(const QString& path)
{
    m_fileName = path;
    opener.start();
}

void FileCommands::sav_Click()
{
    m_filter = QStringLiteral(".jpg");
    if (ask(QStringLiteral("Save"), true))
        saver.start();
}

void FileCommands::ssss_Click()
{
    m_filter = QStringLiteral(".pictra");
    if (ask(QStringLiteral("Save as"), true))
        saqav.start();
}

void FileCommands::opener_Timer()
{
    opener.stop();
    emit replacing();
    readInBackground(m_fileName);
}

namespace {
struct ReadResult {
    QImage picture;
    std::optional<AppError> error;
};
} // namespace

void FileCommands::readInBackground(const QString& path)
{
    // A newer Open replaces one still reading.
    if (m_reading)
        m_reading->cancelled = true;
    auto reading = std::make_shared<ReadProgress>();
    m_reading = reading;
    auto* watcher = new QFutureWatcher<ReadResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, reading, path] {
        watcher->deleteLater();
        if (reading != m_reading)
            return; // replaced by a newer Open
        m_reading.reset();
        endProgress();
        const ReadResult result = watcher->result();
        // A cancelled read leaves the drawing as it was.
        if (!reading->cancelled) {
            try {
                if (result.error)
                    throw *result.error;
                m_editor.bringPicture(result.picture);
                m_ownFile = QFileInfo(path).canonicalFilePath();
                emit pictureOpened();
            } catch (const AppError& error) {
                showErrorTrap(m_window, error);
            }
        }
        emit done();
    });
    watcher->setFuture(QtConcurrent::run([path, reading] {
        ReadResult result;
        try {
            result.picture = readPicture(path, WholePicture, reading.get());
        } catch (const AppError& error) {
            result.error = error;
        }
        return result;
    }));

    endProgress();
    m_progress = new QProgressDialog(QStringLiteral("Opening %1").arg(QFileInfo(path).fileName()),
                                     QStringLiteral("Cancel"), 0, 1000, m_window);
    m_progress->setObjectName(QStringLiteral("openProgress"));
    m_progress->setWindowTitle(QStringLiteral("Open"));
    m_progress->setAccessibleName(QStringLiteral("Opening"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // Shown only for a read that lasts.
    m_progress->setMinimumDuration(500);
    m_progress->setValue(0);
    const auto cancel = [reading] { reading->cancelled = true; };
    connect(m_progress, &QProgressDialog::canceled, this, cancel);
    connect(m_progress, &QDialog::rejected, this, cancel);
    m_progressTick.start();
}

void FileCommands::endProgress()
{
    m_progressTick.stop();
    if (!m_progress)
        return;
    // Hidden now, and its timer that shows it stopped: an error box's loop
    // comes next, in which a later delete would not happen.
    m_progress->hide();
    m_progress->reset();
    m_progress->deleteLater();
    m_progress = nullptr;
}

void FileCommands::showReading()
{
    if (!m_reading || !m_progress)
        return;
    const qint64 total = m_reading->total;
    if (total > 0)
        m_progress->setValue(int(std::min<qint64>(999, m_reading->done * 1000 / total)));
}

void FileCommands::save(const QString& suffix)
{
    // Appended even to a name that ends with it already.
    const QString path = m_fileName + suffix;
    if (!mayReplace(path)) {
        emit done();
        return;
    }
    try {
        writeBitmap(m_editor.surface.image(), path);
        m_ownFile = QFileInfo(path).canonicalFilePath();
        emit pictureSafe();
    } catch (const AppError& error) {
        showErrorTrap(m_window, error);
    }
    emit done();
}

bool FileCommands::mayReplace(const QString& path)
{
    // The dialog could not ask: the suffix is added after it closed.
    const QFileInfo target(path);
    if (!target.exists() || target.canonicalFilePath() == m_ownFile)
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save"), target.absoluteFilePath(),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setObjectName(QStringLiteral("replaceQuestion"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void FileCommands::saver_Timer()
{
    save(QStringLiteral(".jpg"));
    saver.stop();
}

void FileCommands::saqav_Timer()
{
    save(QStringLiteral(".pictra"));
    saqav.stop();
}

} // namespace pictra

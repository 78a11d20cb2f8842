#include "document/filecommands.h"

#include "extras/errortrap.h"
#include "extras/filedialog.h"
#include "document/exportquality.h"
#include "document/picturefile.h"
#include "document/recentfiles.h"
#include "document/settings.h"
#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMessageBox>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <optional>
#include <utility>

namespace pictra {

FileCommands::FileCommands(QWidget* window, Editor& editor)
    : QObject(window), m_window(window), m_editor(editor)
{
    for (QTimer* t : {&opener, &saver, &saqav, &exporter}) {
        t->setSingleShot(true);
        t->setInterval(10);
    }
    connect(&opener, &QTimer::timeout, this, &FileCommands::opener_Timer);
    connect(&saver, &QTimer::timeout, this, &FileCommands::saver_Timer);
    connect(&saqav, &QTimer::timeout, this, &FileCommands::saqav_Timer);
    m_progressTick.setInterval(100);
    connect(&m_progressTick, &QTimer::timeout, this, &FileCommands::showReading);
    connect(&exporter, &QTimer::timeout, this, &FileCommands::exporter_Timer);
    connect(&m_exportWriter, &QFutureWatcher<std::optional<AppError>>::finished, this, &FileCommands::exportWritten);
}

FileCommands::~FileCommands()
{
    // A read still under way ends at its next block; its picture has nowhere to go.
    if (m_reading)
        m_reading->cancelled = true;
    // An export under way is written to its end, so that the file is whole
    // when the program goes; a window that goes (New) shows no box for it.
    if (m_exportPending) {
        m_exportWriter.waitForFinished();
        QApplication::restoreOverrideCursor();
        if (!m_exportWriter.result())
            recent::add(m_export.path);
    }
}

namespace {

// A dialog for the program's file commands: its suffix or extension is
// appended after it closes, so asking about the name as typed would ask
// about the wrong file.
QFileDialog* makeCommandDialog(QWidget* window, const char* name)
{
    QFileDialog* dialog = makeFileDialog(window);
    dialog->setObjectName(QLatin1String(name));
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

// Shows a command's dialog with its filters, the first one or `selected`
// chosen; the name confirmed, or an empty one when the user cancelled.
QString runDialog(QFileDialog& dialog, const QString& title, bool saving, const QStringList& filters,
                  const QString& selected, const QString& name)
{
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.contains(selected) ? selected : filters.constFirst());
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {}; // a cancelled dialog leaves everything as it was
    return dialog.selectedFiles().constFirst();
}

// Export's folder and format, kept in the user's settings for the next export.
const QString ExportFolderKey = QStringLiteral("Export/folder");
const QString ExportFormatKey = QStringLiteral("Export/format");

} // namespace

QFileDialog* FileCommands::cdl()
{
    if (!m_cdl)
        m_cdl = makeCommandDialog(m_window, "cdl");
    return m_cdl;
}

QFileDialog* FileCommands::exportDialog()
{
    if (!m_exportDialog)
        m_exportDialog = makeCommandDialog(m_window, "exportDialog");
    return m_exportDialog;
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
    // First and chosen, an entry named by the filter text; it lists the files ending so.
    const QString pattern = m_filter.startsWith(u'*') ? m_filter : u'*' + m_filter;
    QStringList filters{QStringLiteral("%1 (%2)").arg(m_filter, pattern)};
    // Open also offers every picture it reads, and every file.
    if (!saving)
        filters << pictureFilter() << QStringLiteral("All files (*)");
    const QString chosen = runDialog(*cdl(), title, saving, filters, filters.constFirst(), m_fileName);
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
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

void FileCommands::exp_Click()
{
    // One export at a time: the one before is written and reported first.
    if (m_exportPending) {
        m_exportWriter.waitForFinished();
        exportWritten();
    }
    QStringList filters;
    for (const ExportFormat& f : exportFormats())
        filters << f.filter();
    QFileDialog* dialog = exportDialog();
    const auto settings = openSettings();
    const QString folder = settings->value(ExportFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    const QString typed = runDialog(*dialog, QStringLiteral("Export"), true, filters,
                                    exportFormatNamed(settings->value(ExportFormatKey).toString()).filter(), {});
    if (typed.isEmpty())
        return;
    m_export = exportTarget(typed, dialog->selectedNameFilter());
    settings->setValue(ExportFolderKey, QFileInfo(m_export.path).absolutePath());
    settings->setValue(ExportFormatKey, m_export.format.name);
    m_exportOptions = {};
    if (m_export.format.asksQuality) {
        const std::optional<ExportOptions> options = ExportQuality::ask(m_window, m_export.format);
        if (!options)
            return;
        m_exportOptions = *options;
    }
    exporter.start();
}

void FileCommands::exporter_Timer()
{
    exporter.stop();
    const QString path = m_export.path;
    if (QFileInfo::exists(path) && !replaceAsked(path, QStringLiteral("Export"))) {
        emit done();
        return;
    }
    // Encoding a large picture takes seconds: the window stays usable
    // meanwhile, and the picture is the one the user chose to export.
    const QImage picture = m_editor.surface.image();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_exportPending = true;
    m_exportWriter.setFuture(QtConcurrent::run(
        [picture, path, format = m_export.format, options = m_exportOptions]() -> std::optional<AppError> {
            try {
                writeExport(picture, path, format, options);
            } catch (const AppError& error) {
                return error;
            }
            return std::nullopt;
        }));
}

void FileCommands::exportWritten()
{
    if (!std::exchange(m_exportPending, false))
        return; // handled already
    QApplication::restoreOverrideCursor();
    const std::optional<AppError> failure = m_exportWriter.result();
    if (failure)
        showErrorTrap(m_window, *failure);
    else
        recent::add(m_export.path);
    emit done();
}

void FileCommands::openRecent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        recent::remove(path);
        showErrorTrap(m_window, AppError::fromSystem(ENOENT, path));
        return;
    }
    openPath(path);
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

void FileCommands::readInBackground(const QString& path, PictureRead read)
{
    if (!read)
        read = [](const QString& file, ReadProgress* progress) { return readPicture(file, WholePicture, progress); };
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
        // Taken, not copied: the picture read becomes the raster itself.
        ReadResult result = watcher->future().takeResult();
        // A cancelled read leaves the drawing as it was.
        if (!reading->cancelled) {
            try {
                if (result.error)
                    throw *result.error;
                m_editor.bringPicture(std::move(result.picture));
                m_ownFile = QFileInfo(path).canonicalFilePath();
                recent::add(path);
                emit pictureOpened();
            } catch (const AppError& error) {
                showErrorTrap(m_window, error);
            }
        }
        emit done();
    });
    watcher->setFuture(QtConcurrent::run([path, reading, read = std::move(read)] {
        ReadResult result;
        try {
            result.picture = read(path, reading.get());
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
        recent::add(path);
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
    return !target.exists() || target.canonicalFilePath() == m_ownFile || replaceAsked(path, QStringLiteral("Save"));
}

bool FileCommands::replaceAsked(const QString& path, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, QFileInfo(path).absoluteFilePath(),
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

#pragma once

#include "document/exportfile.h"
#include "editor/errors.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QProgressDialog;
class QWidget;

namespace pictra {

class Editor;
struct ReadProgress;

// Open, Save, Save as and Export of one main window: its file dialog `cdl`,
// which keeps title, filter text and file name while the window lives,
// Export's dialog, which starts in the folder and format the user's last
// export used, and the one-shot timers whose ticks do the file work after
// the dialog has closed. Every picture opened, saved or exported goes
// first into the recent list (recentfiles.h).
class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(QWidget* window, Editor& editor);
    ~FileCommands() override;

    void opn_Click();
    // Opens the file as Open does after its dialog: by the opener's tick,
    // with its error box and its undo step. For a name given at start and
    // a file dropped on the surface.
    void openPath(const QString& path);
    void sav_Click();
    void ssss_Click();
    // Export: its dialog, the quality for JPEG and WebP, then the exporter's
    // tick asks before it replaces a file and writes on a worker thread.
    void exp_Click();
    // Open Recent's entry for `path`: opened as Open opens it; a file that
    // is gone shows the error box and leaves the list.
    void openRecent(const QString& path);
    void opener_Timer();
    // What Open's worker does with the file: reads its whole picture.
    using PictureRead = std::function<QImage(const QString& path, ReadProgress* progress)>;
    // Reads the file on a worker while the window goes on, then puts its
    // picture in place; its progress shows past half a second, and Escape
    // there cancels it. `read` stands for the reading itself, which a test
    // holds back to make one that lasts.
    void readInBackground(const QString& path, PictureRead read = {});
    void saver_Timer();
    void saqav_Timer();
    void exporter_Timer();

    // Made on first use: building it costs the start a good part of its time.
    QFileDialog* cdl();
    QFileDialog* exportDialog();
    QString fileName() const { return m_fileName; }
    QString filterText() const { return m_filter; }

    QTimer opener;
    QTimer saver;
    QTimer saqav;
    QTimer exporter;

signals:
    // After a tick's file work, whatever its outcome; for Open, once its
    // read on a worker has ended and its picture is in place; for Export,
    // once its file is written or has failed.
    void done();
    // After a Save that succeeded: the drawing as it is now is in a file.
    void pictureSafe();
    // Before an Open reads its file, which may replace the drawing.
    void replacing();
    // After an Open that succeeded: a file's picture replaced the drawing.
    void pictureOpened();

private:
    // Shows the dialog; false when the user cancelled it.
    bool ask(const QString& title, bool saving);
    void save(const QString& suffix);
    // Asks before a save replaces a file other than the drawing's own;
    // true when the save may go on.
    bool mayReplace(const QString& path);
    // Asks, titled as the command, before the file at path is replaced.
    bool replaceAsked(const QString& path, const QString& title);
    void exportWritten();

    void showReading();
    void endProgress();

    QWidget* m_window;
    Editor& m_editor;
    std::shared_ptr<ReadProgress> m_reading; // the read under way, if any
    QPointer<QProgressDialog> m_progress;
    QTimer m_progressTick;
    QPointer<QFileDialog> m_cdl; // owned by the window
    QPointer<QFileDialog> m_exportDialog; // owned by the window
    ExportTarget m_export;
    ExportOptions m_exportOptions;
    QFutureWatcher<std::optional<AppError>> m_exportWriter;
    bool m_exportPending = false; // started, and its end not handled yet
    QString m_filter = QStringLiteral("*.jpg");
    QString m_fileName;
    QString m_ownFile; // last saved to or opened from, canonical
};

} // namespace pictra

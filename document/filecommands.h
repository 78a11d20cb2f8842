#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QFileDialog;
class QProgressDialog;
class QWidget;

namespace pictra {

class Editor;
struct ReadProgress;

// Open, Save and Save as of one main window: its file dialog `cdl`, which
// keeps title, filter text and file name while the window lives, and the
// three one-shot timers whose ticks do the file work after the dialog has
// closed.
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
    void opener_Timer();
    void saver_Timer();
    void saqav_Timer();

    // Made on first use: building it costs the start a good part of its time.
    QFileDialog* cdl();
    QString fileName() const { return m_fileName; }
    QString filterText() const { return m_filter; }

    QTimer opener;
    QTimer saver;
    QTimer saqav;

signals:
    // After a tick's file work, whatever its outcome; for Open, once its
    // read on a worker has ended and its picture is in place.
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

    // Reads the file on a worker while the window goes on; its progress
    // shows past half a second, and Escape there cancels it.
    void readInBackground(const QString& path);
    void showReading();
    void endProgress();

    QWidget* m_window;
    Editor& m_editor;
    std::shared_ptr<ReadProgress> m_reading; // the read under way, if any
    QPointer<QProgressDialog> m_progress;
    QTimer m_progressTick;
    QPointer<QFileDialog> m_cdl; // owned by the window
    QString m_filter = QStringLiteral("*.jpg");
    QString m_fileName;
    QString m_ownFile; // last saved to or opened from, canonical
};

} // namespace pictra

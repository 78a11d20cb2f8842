#pragma once

#include <QWidget>

class QAudioOutput;
class QFileDialog;
class QMediaPlayer;
class QPushButton;
class QTimer;

namespace pictra {

class ClickLabel;
class Shape;

// The music player: asks for a file before it first shows, plays it in the
// background while the user paints, can be hidden with the music going on,
// and ends the music when it is closed with the stop button.
class mmd : public QWidget {
    Q_OBJECT
public:
    explicit mmd(QWidget* parent = nullptr);

    // After the player rejects a file, this long passes before it is given the
    // file again, so a bad file costs next to nothing while its message shows.
    static constexpr int RetryDelay = 1000; // ms

    void Form_Load();
    void Timer1_Timer();
    void Command1_Click(); // "Hide me"
    void escape() { Command1_Click(); }
    void Command2_Click(); // "Select  music"
    void Command3_Click(); // stop

    // The dialog's last choice, kept when it is cancelled: full path and name.
    const QString& fileName() const { return m_fileName; }
    const QString& fileTitle() const { return m_fileTitle; }

    Shape* Shape1;
    ClickLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QTimer* Timer1;
    QFileDialog* cdl;
    QMediaPlayer* playerr;
    QAudioOutput* audio;

private:
    void askForFile();
    // Starts Timer1 when there is a file to hand over.
    void startHandOver();
    void playerRejected();

    QTimer* m_retry;
    // The player refused the chosen file, and has not taken it since.
    bool m_refused = false;
    QString m_fileName;
    QString m_fileTitle;
};

} // namespace pictra

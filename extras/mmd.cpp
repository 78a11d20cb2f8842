#include "extras/mmd.h"

#include "editor/fonts.h"
#include "extras/artwork.h"
#include "extras/clicklabel.h"
#include "extras/design.h"
#include "extras/filedialog.h"
#include "extras/shape.h"

#include <QAudioOutput>
#include <QFileDialog>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace pictra {

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text, double left, double width,
                    const QFont& font)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(font);
    b->setFocusPolicy(Qt::TabFocus);
    placeTwips(b, left, 1200, width, 375);
    return b;
}

// This Qt's ffmpeg backend crashes where no audio device exists; GStreamer
// falls back to a silent sink there.
QMediaPlayer* makePlayer(QObject* parent)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new QMediaPlayer(parent);
}
} // namespace

mmd::mmd(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mmd"));
    setWindowIcon(applicationIcon());
    QPalette p = palette();
    p.setColor(QPalette::Window, SystemColour::InactiveBorder.toQColor());
    setPalette(p);
    setAutoFillBackground(true);

    Shape1 = new Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setBorderStyle(Qt::DashLine);
    Shape1->setBorderColor(SystemColour::WindowText);
    placeTwips(Shape1, 120, 120, 4935, 1575);

    Label1 = new ClickLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBackColor(SystemColour::InactiveBorder);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(designFont(QStringLiteral("News Gothic MT"), 12));
    placeTwips(Label1, 120, 240, 4935, 855);

    const QFont small = designFont(QStringLiteral("News Gothic MT"), 8.25);
    Command1 = button(this, "Command1", QStringLiteral("Hide me"), 480, 1695, small);
    Command3 = button(this, "Command3", QString(QChar(0x25A0)), 2280, 375,
                      designFont(QStringLiteral("Wingdings"), 15.75));
    Command2 = button(this, "Command2", QStringLiteral("Select  music"), 2760, 1695, small);
    setAccessibleName(QStringLiteral("Music player"));
    Command3->setAccessibleName(QStringLiteral("Stop"));
    connect(Command1, &QPushButton::clicked, this, &mmd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &mmd::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &mmd::Command3_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &mmd::Timer1_Timer);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryDelay);
    connect(m_retry, &QTimer::timeout, Timer1, qOverload<>(&QTimer::start));

    cdl = makeFileDialog(this, QStringLiteral("Select Your Music File"));
    cdl->setObjectName(QStringLiteral("cdl"));
    cdl->setAcceptMode(QFileDialog::AcceptOpen);
    cdl->setFileMode(QFileDialog::ExistingFile);

    // Created before its output, so it is destroyed first.
    playerr = makePlayer(this);
    playerr->setObjectName(QStringLiteral("playerr"));
    audio = new QAudioOutput(this);
    audio->setVolume(0.5f);
    audio->setMuted(false);
    playerr->setAudioOutput(audio);
    playerr->setLoops(1);
    playerr->setPlaybackRate(1.0);
    connect(playerr, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            playerRejected();
    });
    // A retried file that plays after all is named again; a refused one may
    // report "playing" before its error, but it never gets under way.
    connect(playerr, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_refused && position > 0) {
            m_refused = false;
            Label1->setText(m_fileTitle);
        }
    });

    setFixedClientTwips(this, 5235, 1815);
    centreOnScreen(this);

    Form_Load();
}

void mmd::Form_Load()
{
    askForFile();
    startHandOver();
}

void mmd::startHandOver()
{
    // The name changes only when a dialog closes: while it is empty, a tick
    // has nothing to do, and the timer would only wake the program.
    if (!m_fileName.isEmpty())
        Timer1->start();
}

void mmd::askForFile()
{
    if (cdl->exec() == QDialog::Accepted && !cdl->selectedFiles().isEmpty()) {
        if (cdl->selectedFiles().constFirst() != m_fileName)
            m_refused = false;
        m_fileName = cdl->selectedFiles().constFirst();
        m_fileTitle = QFileInfo(m_fileName).fileName();
    }
}

void mmd::Timer1_Timer()
{
    if (m_fileName.isEmpty())
        return;
    m_retry->stop();
    // Cleared first: the same path again must load and start anew.
    playerr->stop();
    playerr->setSource(QUrl());
    playerr->setSource(QUrl::fromLocalFile(m_fileName));
    playerr->play();
    Timer1->stop();
    // A file refused before keeps the message while it is retried.
    if (!m_refused)
        Label1->setText(m_fileTitle);
}

void mmd::playerRejected()
{
    // The player may stay "playing" after a bad file until it is stopped.
    playerr->stop();
    m_refused = true;
    Label1->setText(QStringLiteral("Please select a suitable file"));
    // The same file again, but only once this attempt has failed, and not at once.
    if (!Timer1->isActive())
        m_retry->start();
}

void mmd::Command1_Click()
{
    hide();
}

void mmd::Command2_Click()
{
    // Nothing is handed over while the dialog is up.
    m_retry->stop();
    Timer1->stop();
    askForFile();
    startHandOver();
}

void mmd::Command3_Click()
{
    playerr->stop();
    close();
}

} // namespace pictra

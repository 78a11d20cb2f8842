#include "cups_scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString findTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivateScheduler::PrivateScheduler()
{
    // Filters run as the scheduler's unprivileged user when it runs as root:
    // they must be able to pass through the folder.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
    port_ = freePort();
    const QString root = dir_.path();
    for (const char* sub : {"spool", "cache", "state", "logs"})
        QDir(root).mkpath(QString::fromLatin1(sub));

    // No authentication, local connections only, no sharing or browsing.
    writeFile(root + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\n"
                             "Browsing No\n"
                             "BrowseLocalProtocols none\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "ErrorPolicy abort-job\n"
                             "LogLevel info\n"
                             "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(port_));
    writeFile(root + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1\n"
                             "RequestRoot %1/spool\n"
                             "CacheDir %1/cache\n"
                             "StateDir %1/state\n"
                             "AccessLog %1/logs/access_log\n"
                             "ErrorLog %1/logs/error_log\n"
                             "PageLog %1/logs/page_log\n"
                             "Printcap %1/printcap\n"
                             "FileDevice Yes\n")
                  .arg(root));
}

PrivateScheduler::~PrivateScheduler()
{
    stop();
}

bool PrivateScheduler::start(QString* error)
{
    if (running())
        return true;
    if (!dir_.isValid() || port_ == 0) {
        *error = QStringLiteral("no temporary folder or free port");
        return false;
    }
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        *error = QStringLiteral("cupsd is not installed (scripts/setup installs it)");
        return false;
    }
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // Ends with the test process even when that is killed or aborts.
    cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), folder() + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), folder() + QStringLiteral("/cups-files.conf")});
    if (!cupsd_->waitForStarted(5000)) {
        *error = QStringLiteral("cupsd did not start: ") + cupsd_->errorString();
        cupsd_.reset();
        return false;
    }
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (cupsd_->state() != QProcess::Running) {
            *error = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(cupsd_->readAll()) + log();
            cupsd_.reset();
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    *error = QStringLiteral("cupsd does not answer on port %1\n").arg(port_) + log();
    stop();
    return false;
}

void PrivateScheduler::stop()
{
    if (!cupsd_)
        return;
    if (cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(10000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    cupsd_.reset();
}

bool PrivateScheduler::running() const
{
    return cupsd_ && cupsd_->state() == QProcess::Running;
}

QString PrivateScheduler::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString PrivateScheduler::folder() const
{
    return dir_.path();
}

QString PrivateScheduler::log() const
{
    QFile f(folder() + QStringLiteral("/logs/error_log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(4000));
}

bool PrivateScheduler::run(const QString& tool, const QStringList& args, QString* output) const
{
    const QString path = findTool(tool);
    if (path.isEmpty()) {
        if (output)
            *output = tool + QStringLiteral(" is not installed");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList all{QStringLiteral("-h"), server()};
    all += args;
    p.start(path, all);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A CUPS scheduler of the tests' own: configuration, spool, state and logs in
// a temporary folder, listening on a free port on 127.0.0.1 only. It never
// reads or writes the machine's CUPS configuration and ends with this object,
// or with the test process if that dies first.
class PrivateScheduler {
public:
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // Starts cupsd in the foreground (again on the same port after stop())
    // and waits until it accepts connections. On failure error says why.
    bool start(QString* error);
    void stop();
    bool running() const;

    QString server() const;  // host:port, for CUPS_SERVER and lpadmin -h
    QString folder() const;
    QString log() const;     // the scheduler's error log, for failure messages

    // Runs a CUPS command-line tool (lpadmin, cupsreject, ...) against this
    // scheduler; returns whether it exited with 0. output gets stdout+stderr.
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) const;

private:
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> cupsd_;
};

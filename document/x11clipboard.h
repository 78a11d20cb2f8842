#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace pictra {

// Another program's clipboard on X11, read with a time limit for the whole
// exchange. Qt's own reading waits up to five seconds for each answer, on
// the interface thread; this one asks for the formats, then for the data
// of the one format `choose` picks, and the program runs on meanwhile.
class X11ClipboardRead : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Whether the program runs on X11 and another program holds the
    // clipboard (the program's own copy is read in the process).
    static bool applies();

    explicit X11ClipboardRead(QObject* parent = nullptr);
    ~X11ClipboardRead() override;

    // Ends with arrived() or, when nothing is offered, the owner refuses or
    // `limitMs` have passed since the start, with failed().
    void start(std::function<QString(const QStringList&)> choose, int limitMs);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void arrived(const QString& format, const QByteArray& bytes);
    void failed();

private:
    enum class Stage { Idle, Targets, Data, Incremental };
    void ask(quint32 target);
    void selectionNotified(quint32 property);
    void chunk();
    // Reads and deletes the transfer property; its type in `type`.
    QByteArray takeProperty(quint32& type);
    void finish(bool ok);

    std::function<QString(const QStringList&)> m_choose;
    QTimer m_limit;
    Stage m_stage = Stage::Idle;
    void* m_connection = nullptr;
    quint32 m_window = 0;
    quint32 m_clipboard = 0;
    quint32 m_targets = 0;
    quint32 m_incr = 0;
    quint32 m_property = 0;
    QString m_format;
    QByteArray m_data;
};

} // namespace pictra

#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTemporaryDir;

// A browser of the Chromium family driven over the DevTools protocol on a
// pair of pipes (its file descriptors 3 and 4): no port is opened that
// another local user could reach. Messages are JSON, each ended by a NUL;
// each call carries an id its answer comes back with, and events carry
// the session (the page) they come from.
//
// The browser runs with a profile in a private temporary folder, in a
// session of its own (a Ctrl+C in the terminal reaches this program only,
// which then ends it), and ends with this object or this process.
class DevToolsPipe : public QObject
{
    Q_OBJECT
public:
    // The answer to a call: its result, or the error the browser gave (or
    // that the browser ended before answering).
    using Answer = std::function<void(const QJsonObject &result, const QString &error)>;

    explicit DevToolsPipe(QObject *parent = nullptr);
    ~DevToolsPipe() override;

    // The program started when none is set: Debian's headless shell.
    static QString defaultProgram();
    void setProgram(const QString &program);
    QString program() const { return m_program; }

    // Starts the browser unless it runs; false (and problem() says why)
    // when it cannot be started.
    bool start();
    bool isRunning() const;
    QString problem() const { return m_problem; }
    // The browser's process id; 0 when none runs.
    qint64 processId() const;

    // Sends a call, starting the browser first if need be. The answer is
    // given to answer() unless context is gone by then; an empty session
    // addresses the browser itself.
    void call(const QString &method, const QJsonObject &params = {},
              const QString &sessionId = QString(), QObject *context = nullptr,
              Answer answer = nullptr);

    // Ends the browser and everything it started, waiting for them.
    void stop();
    // Ends them at once, waiting for nothing: for a program that ends now.
    void kill();

signals:
    // The browser started: what it is told once goes now.
    void started();
    void eventArrived(const QString &method, const QJsonObject &params, const QString &sessionId);
    // The browser ended (or was ended); calls still unanswered got an error.
    void ended();

private:
    struct Pending
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Answer answer;
    };

    void readMessages();
    void writeQueued();
    void handle(const QByteArray &message);
    void closePipes();
    void onFinished();
    void failPending(const QString &error);

    QString m_program;
    QString m_problem;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_profile;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QByteArray m_incoming;
    QByteArray m_outgoing;
    qint64 m_nextId = 1;
    QHash<qint64, Pending> m_pending;
};

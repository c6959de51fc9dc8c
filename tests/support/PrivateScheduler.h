#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of a test's own: its own port, folders and queues, so a
// test may stop it (as a stalled print service) without touching the
// machine's. Needs root, as cupsd does.
class PrivateScheduler
{
public:
    PrivateScheduler();
    ~PrivateScheduler();

    // Starts it; false when it did not come up.
    bool start();
    // "127.0.0.1:PORT", for CUPS_SERVER.
    QString address() const;
    // Adds an accepting capture queue whose jobs land in the folder.
    bool addQueue(const QString &queue, const QString &folder);
    // Stops the scheduler's process where it stands, and lets it go on.
    void pause();
    void resume();

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    quint16 m_port = 0;
};

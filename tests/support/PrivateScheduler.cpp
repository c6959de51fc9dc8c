/*
 * Runs a private cupsd in the foreground on a free local port, with its configuration and all its
 * folders inside a temporary directory. start picks the port, writes the two configuration files,
 * launches the process and waits until the port accepts connections. addQueue then reaches that
 * scheduler through address. pause and resume send SIGSTOP and SIGCONT, and the destructor resumes
 * the process before terminating it, because a stopped process does not act on SIGTERM until it is
 * continued.
 */
#include "support/PrivateScheduler.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

namespace {

// False when the file cannot be opened or fewer bytes than the content were written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

PrivateScheduler::PrivateScheduler() = default;

PrivateScheduler::~PrivateScheduler()
{
    // Nothing to stop when start never launched the process or it has already exited.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    resume();
    m_cupsd.terminate();
    // Gives cupsd ten seconds to exit on its own, then kills it and waits again with the default
    // timeout.
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

bool PrivateScheduler::start()
{
    // Listening with no port given lets the system pick a free one on localhost; the probe is
    // closed at once so cupsd can bind that port.
    QTcpServer probe;
    if (!m_dir.isValid() || !probe.listen(QHostAddress::LocalHost))
        return false;
    m_port = probe.serverPort();
    probe.close();
    const QString root = m_dir.path();
    for (const char *folder : {"spool", "tmp", "cache", "state", "log", "ppd"})
        QDir(root).mkpath(folder);
    // Puts every location cupsd writes (server root, spool, temp, cache, state and logs) inside
    // the temporary directory, so the machine's own scheduler files are never touched.
    const QByteArray files =
        "ServerRoot " + root.toUtf8() + "\nRequestRoot " + root.toUtf8() + "/spool\nTempDir " +
        root.toUtf8() + "/tmp\nCacheDir " + root.toUtf8() + "/cache\nStateDir " + root.toUtf8() +
        "/state\nErrorLog " + root.toUtf8() + "/log/error_log\nAccessLog " + root.toUtf8() +
        "/log/access_log\nPageLog " + root.toUtf8() + "/log/page_log\nSystemGroup root\n";
    // Anyone on this machine may administer it: it lives for one test.
    const QByteArray config = "Listen 127.0.0.1:" + QByteArray::number(m_port) +
                              "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                              "  </Limit>\n</Policy>\n";
    if (!writeFile(root + "/cups-files.conf", files) || !writeFile(root + "/cupsd.conf", config))
        return false;
    m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
    m_cupsd.start("cupsd", {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    if (!m_cupsd.waitForStarted(10000))
        return false;
    // Up to 100 attempts, each a connect wait of at most 200 ms plus a 100 ms sleep, so about 30
    // seconds in all; returns false early once cupsd has exited.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        if (m_cupsd.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(100);
    }
    return false;
}

QString PrivateScheduler::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool PrivateScheduler::addQueue(const QString &queue, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The capture folder is opened to all users, so a process running under any account can write
    // job files there.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther);
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::ForwardedChannels);
    // -h sends the request to this scheduler instead of the system's; -E after -p enables the
    // queue and makes it accept jobs; the device URI names the capture backend together with the
    // folder.
    lpadmin.start("lpadmin",
                  {"-h", address(), "-p", queue, "-E", "-v", "quillmoor-capture:" + folder});
    // Success requires lpadmin to finish within 30 seconds, exit normally and return code 0.
    return lpadmin.waitForFinished(30000) && lpadmin.exitStatus() == QProcess::NormalExit &&
           lpadmin.exitCode() == 0;
}

void PrivateScheduler::pause()
{
    ::kill(pid_t(m_cupsd.processId()), SIGSTOP);
}

void PrivateScheduler::resume()
{
    ::kill(pid_t(m_cupsd.processId()), SIGCONT);
}

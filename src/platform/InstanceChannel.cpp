/*
 * Carries a later start's entries to the running window over a Unix-domain stream socket. handOver
 * finds the path with socketPath and connects through connectTo, which checks the socket file's
 * owner and the peer's uid. It then writes one line holding a JSON array and waits for a line
 * starting with "ok". The running window calls listen once; takeConnection then accepts
 * connections, drops any whose peer is another user, and answers each complete line before
 * emitting entriesArrived. Both ends derive the path from socketPath, so they meet only when they
 * see the same XDG_RUNTIME_DIR or temporary folder.
 */
#include "platform/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int AnswerLimitMs = 1000;

// A real folder (not a link) of this user that no one else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat status
    {
    };
    // lstat, not stat, so a link to someone else's folder fails the S_ISDIR test. Every group and
    // other permission bit must be zero.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Whether the other end of a connected local socket runs as this user.
bool peerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials the peer process had when the connection was made.
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

// A connection to the socket at path, once it is known to be this user's;
// -1 when there is none.
int connectTo(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    // The file's owner is checked before connecting and the listening peer's uid after it, because
    // the two can differ.
    if (::lstat(name.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != getuid())
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which the zero-initialised address supplies,
    // so a path that fills it is refused.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        !peerIsThisUser(descriptor)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool writeAll(int descriptor, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, which would end the process; send
        // returns an error instead. Partial sends loop, and a return of 0 counts as failure.
        const ssize_t now = ::send(descriptor, data.constData() + written,
                                   size_t(data.size() - written), MSG_NOSIGNAL);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

// Reads the answer line, waiting at most the answer limit.
QByteArray readAnswer(int descriptor)
{
    QByteArray answer;
    char buffer[64];
    while (!answer.contains('\n')) {
        pollfd waiting{descriptor, POLLIN, 0};
        // The limit applies to each wait, not to the whole answer. A timeout or error ends the
        // read with whatever arrived so far.
        if (::poll(&waiting, 1, AnswerLimitMs) <= 0)
            break;
        const ssize_t read = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (read <= 0)
            break;
        answer.append(buffer, read);
    }
    return answer;
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is a private folder of this user. The uid in the file
    // name keeps users apart.
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("quillmoor-%1.socket").arg(getuid()));
    // In the shared temporary folder another user could take the name
    // first: the socket goes into a folder of this user's that only they
    // may enter, or nowhere.
    const QString folder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("quillmoor-%1").arg(getuid()));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // mkdir's result is not checked, because the folder may already exist. isPrivateFolder then
    // judges the folder as found, so one owned by another user, or open to others, is refused.
    if (!isPrivateFolder(folder))
        return QString();
    return QDir(folder).filePath(QStringLiteral("instance.socket"));
}

QStringList InstanceChannel::absoluteEntries(const QStringList &entries)
{
    // An entry that begins with a scheme such as "https:" stays as written, as do blank entries
    // and absolute paths. Example: "notes.txt" given in /home/u becomes "/home/u/notes.txt".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QStringList absolute;
    for (const QString &entry : entries) {
        const bool relativeFile = !entry.trimmed().isEmpty() && !QDir::isAbsolutePath(entry) &&
                                  !scheme.match(entry).hasMatch();
        absolute.append(relativeFile ? QDir::current().absoluteFilePath(entry) : entry);
    }
    return absolute;
}

bool InstanceChannel::handOver(const QStringList &entries)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    const int descriptor = connectTo(path);
    if (descriptor < 0)
        return false;
    // Compact JSON escapes newlines inside strings, so the added '\n' alone marks the message's
    // end for the listener's canReadLine.
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(absoluteEntries(entries)))
                                   .toJson(QJsonDocument::Compact) +
                               '\n';
    // Only an answer starting with "ok" counts as taken. Silence, a closed connection or a timeout
    // gives false.
    const bool taken = writeAll(descriptor, message) && readAnswer(descriptor).startsWith("ok");
    ::close(descriptor);
    return taken;
}

bool InstanceChannel::listen()
{
    // UserAccessOption has Qt create the socket file so that only this user can reach it.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::takeConnection);
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    if (m_server->listen(path))
        return true;
    // Left by a window that ended without removing it: nobody answers there.
    const int alive = connectTo(path);
    if (alive >= 0) {
        ::close(alive);
        return false;
    }
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void InstanceChannel::takeConnection()
{
    // One signal may stand for several pending connections, so all are taken in one pass.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Each line is one start's entries, answered as it comes; the
        // other end closes the connection.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may bring part of a line or several lines. Only whole lines are read; the
            // rest waits for the next signal.
            while (socket->canReadLine()) {
                const QJsonDocument message = QJsonDocument::fromJson(socket->readLine());
                // Anything other than a JSON array ends the connection unanswered. The sender's
                // recv then sees the close, and handOver returns false.
                if (!message.isArray()) {
                    socket->abort();
                    socket->deleteLater();
                    return;
                }
                QStringList entries;
                const QJsonArray texts = message.array();
                // Elements that are not strings become empty strings.
                for (const QJsonValueConstRef entry : texts)
                    entries.append(entry.toString());
                // The answer goes out before the signal, so a slow slot does not hold the sender
                // past its limit.
                socket->write("ok\n");
                socket->flush();
                emit entriesArrived(entries);
            }
        });
    }
}

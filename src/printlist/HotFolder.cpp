#include "printlist/HotFolder.h"

#include "platform/FileMoves.h"
#include "printlist/FolderScan.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ClaimsFolder = QByteArrayLiteral(".claimed");
const QByteArray ClaimMark = QByteArrayLiteral(".claimed[");
// A claim whose file could not be moved on once done: nobody hands it back.
const QByteArray EndedMark = QByteArrayLiteral(".ended");

// A descriptor closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

Descriptor openFolder(const QString &path)
{
    return Descriptor(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder inside an open one, never through a link.
int openFolderIn(int parent, const QByteArray &name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in an open folder (without "." and "..").
QList<QByteArray> namesIn(int folder)
{
    QList<QByteArray> names;
    const int listed = ::dup(folder);
    if (listed < 0)
        return names;
    DIR *listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

bool isRegularFile(int folder, const QByteArray &name, struct stat *info)
{
    return ::fstatat(folder, name.constData(), info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info->st_mode);
}

enum class Writers { None, Some, Unknown };

// Whether any process has the file open for writing: the kernel refuses a
// read lease then. Unknown where leases are not given (network file
// systems, files of other users).
Writers writersOf(int folder, const QByteArray &name)
{
    const Descriptor file(::openat(folder, name.constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.isOpen())
        return Writers::Unknown;
    if (::fcntl(file.fd(), F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(file.fd(), F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// "HOST-PID" of a claimed file's name, or empty when it is none.
QByteArray ownerOf(const QByteArray &claimName)
{
    if (!claimName.startsWith(ClaimMark))
        return QByteArray();
    const qsizetype end = claimName.indexOf(']', ClaimMark.size());
    return end < 0 ? QByteArray() : claimName.mid(ClaimMark.size(), end - ClaimMark.size());
}

} // namespace

HotFolder::HotFolder(const QString &folder, const QStringList &extensions, QObject *parent)
    : QObject(parent), m_folder(QDir(folder).absolutePath())
{
    for (const QString &extension : extensions)
        m_patterns.append(QStringLiteral("*.") + extension);
    m_claimPrefix = ClaimMark + QFile::encodeName(claimName()) + ']';
    m_lifeFolder =
        QDir(m_folder).filePath(QFile::decodeName(ClaimsFolder) + QLatin1Char('/') + claimName());
    m_poll.setInterval(Poll);
    connect(&m_poll, &QTimer::timeout, this, &HotFolder::look);
    m_heartbeat.setInterval(Heartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        signOfLife();
        handBackAbandoned();
    });
}

HotFolder::~HotFolder()
{
    stop();
}

QString HotFolder::claimName()
{
    return QSysInfo::machineHostName() + QLatin1Char('-') +
           QString::number(QCoreApplication::applicationPid());
}

void HotFolder::keepOut(const QString &path)
{
    const QFileInfo file(path);
    if (file.absolutePath() == m_folder)
        m_keptOut.insert(QFile::encodeName(file.fileName()));
}

QString HotFolder::start()
{
    const QDir folder(m_folder);
    if (!folder.exists())
        return QStringLiteral("no such folder: ") + m_folder;
    for (const QString &made :
         {QStringLiteral("printed"), QStringLiteral("failed"), m_lifeFolder}) {
        if (!folder.mkpath(made))
            return QStringLiteral("cannot make %1 in %2").arg(made, m_folder);
    }
    // A file leased to this process and opened for writing by another
    // would otherwise end the watcher with SIGIO; the lease is let go at
    // once anyway.
    std::signal(SIGIO, SIG_IGN);
    handBackAbandoned();
    m_started = true;
    m_poll.start();
    m_heartbeat.start();
    look();
    return QString();
}

void HotFolder::setWanted(int files)
{
    m_wanted = std::max(files, 0);
    if (m_started)
        claimReady();
}

void HotFolder::stop()
{
    if (!std::exchange(m_started, false))
        return;
    m_poll.stop();
    m_heartbeat.stop();
    const QStringList placed = m_claims.keys();
    for (const QString &path : placed)
        handBack(path);
    QDir().rmdir(m_lifeFolder);
}

QString HotFolder::finish(const QString &placedPath, bool printed, QString *problem)
{
    const Claim claim = m_claims.take(placedPath);
    const QString targetName = printed ? QStringLiteral("printed") : QStringLiteral("failed");
    QDir(m_folder).mkpath(targetName);
    const Descriptor folder = openFolder(m_folder);
    const Descriptor target(
        folder.isOpen() ? openFolderIn(folder.fd(), QFile::encodeName(targetName)) : -1);
    if (!target.isOpen()) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    const QByteArray moved =
        FileMoves::moveIntoFolder(folder.fd(), claim.name, target.fd(), claim.placed, problem);
    if (moved.isEmpty()) {
        // Printed or failed, it must never be handed back to print again.
        FileMoves::moveWithoutReplacing(folder.fd(), claim.name, folder.fd(),
                                        EndedMark + claim.name.mid(ClaimMark.size() - 1));
        return QString();
    }
    return QDir(m_folder).filePath(targetName + QLatin1Char('/') + QFile::decodeName(moved));
}

void HotFolder::handBack(const QString &placedPath)
{
    const Claim claim = m_claims.take(placedPath);
    if (claim.name.isEmpty())
        return;
    const Descriptor folder = openFolder(m_folder);
    QString problem;
    if (folder.isOpen() &&
        !FileMoves::moveIntoFolder(folder.fd(), claim.name, folder.fd(), claim.placed, &problem)
             .isEmpty())
        return;
    sayOnce(QStringLiteral("hand back ") + placedPath,
            QStringLiteral("cannot put %1 back: %2").arg(placedPath, problem));
}

QString HotFolder::claimedPath(const QString &placedPath) const
{
    const auto claim = m_claims.constFind(placedPath);
    return claim == m_claims.cend() ? placedPath
                                    : QDir(m_folder).filePath(QFile::decodeName(claim->name));
}

bool HotFolder::matches(const QByteArray &name) const
{
    const QString text = QFile::decodeName(name);
    return std::any_of(m_patterns.cbegin(), m_patterns.cend(), [&](const QString &pattern) {
        return FolderScan::MatchesPattern(text, pattern);
    });
}

void HotFolder::look()
{
    const Descriptor folder = openFolder(m_folder);
    if (!folder.isOpen()) {
        sayOnce(QStringLiteral("folder"),
                QStringLiteral("cannot read %1: %2")
                    .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_said.remove(QStringLiteral("folder"));
    QSet<QByteArray> present;
    for (const QByteArray &name : namesIn(folder.fd())) {
        // Hidden names are claims and the folders of the watchers; a link
        // could hand out any file the watcher may read.
        struct stat info = {};
        if (name.startsWith('.') || name.startsWith('~') || m_keptOut.contains(name) ||
            !matches(name) || !isRegularFile(folder.fd(), name, &info))
            continue;
        present.insert(name);
        Seen &seen = m_seen[name];
        const qint64 changed = nanoseconds(info.st_mtim);
        const bool same =
            seen.since.isValid() && seen.size == qint64(info.st_size) && seen.changed == changed;
        seen.steady = same;
        if (!same) {
            seen.size = qint64(info.st_size);
            seen.changed = changed;
            seen.since.start();
        }
    }
    for (auto seen = m_seen.begin(); seen != m_seen.end();) {
        if (present.contains(seen.key()))
            ++seen;
        else
            seen = m_seen.erase(seen);
    }
    claimReady(folder.fd());
}

void HotFolder::claimReady()
{
    if (m_wanted <= 0 || !m_started)
        return;
    const Descriptor folder = openFolder(m_folder);
    if (folder.isOpen())
        claimReady(folder.fd());
}

void HotFolder::claimReady(int folder)
{
    if (m_wanted <= 0 || !m_started)
        return;
    QStringList names;
    QHash<QString, QList<QByteArray>> bytesOf;
    for (auto seen = m_seen.cbegin(); seen != m_seen.cend(); ++seen) {
        if (!seen->steady)
            continue;
        const QString name = QFile::decodeName(seen.key());
        if (!bytesOf.contains(name))
            names.append(name);
        bytesOf[name].append(seen.key());
    }
    FolderScan::sortNames(names);
    QStringList taken;
    for (const QString &text : std::as_const(names)) {
        for (const QByteArray &name : bytesOf.value(text)) {
            if (int(taken.size()) >= m_wanted)
                break;
            const Seen &seen = m_seen[name];
            const Writers writers = writersOf(folder, name);
            if (writers == Writers::Some ||
                (writers == Writers::Unknown && !seen.since.hasExpired(m_quietTime.count())))
                continue;
            // A name that is not valid text is claimed under one that is, so
            // that the engine can be given it.
            const QString placedPath = QDir(m_folder).filePath(text);
            const QByteArray claimName = FileMoves::fittedName(
                m_claimPrefix + QFile::encodeName(text), FileMoves::NameLimit);
            const FileMoves::Outcome moved =
                FileMoves::moveWithoutReplacing(folder, name, folder, claimName);
            switch (moved.result) {
            case FileMoves::Result::Moved:
                m_claims.insert(placedPath, {claimName, name});
                taken.append(placedPath);
                m_seen.remove(name);
                break;
            case FileMoves::Result::SourceGone: // another watcher was first
                m_seen.remove(name);
                break;
            case FileMoves::Result::TargetTaken: // one of that name is still at work here
                break;
            case FileMoves::Result::Failed:
                sayOnce(QStringLiteral("claim ") + placedPath,
                        QStringLiteral("cannot take %1: %2").arg(placedPath, moved.problem));
                break;
            }
        }
    }
    m_wanted -= int(taken.size());
    for (const QString &placedPath : std::as_const(taken))
        emit claimed(placedPath);
}

void HotFolder::signOfLife()
{
    const QByteArray life = QFile::encodeName(m_lifeFolder);
    if (::utimensat(AT_FDCWD, life.constData(), nullptr, AT_SYMLINK_NOFOLLOW) == 0)
        return;
    // Removed by hand, or with the whole folder: the other watchers would
    // take this one's claims for abandoned.
    if (QDir().mkpath(m_lifeFolder))
        sayOnce(QStringLiteral("life ") + m_lifeFolder,
                QStringLiteral("%1 was gone and is made again").arg(m_lifeFolder));
}

void HotFolder::handBackAbandoned()
{
    const Descriptor folder = openFolder(m_folder);
    if (!folder.isOpen())
        return;
    const QByteArray own = QFile::encodeName(claimName());
    for (const QByteArray &name : namesIn(folder.fd())) {
        const QByteArray owner = ownerOf(name);
        struct stat info = {};
        if (owner.isEmpty() || !isRegularFile(folder.fd(), name, &info))
            continue;
        // Claims of this process are its own, unless they were left by an
        // earlier one of the same number.
        const bool ours = std::any_of(m_claims.cbegin(), m_claims.cend(),
                                      [&](const Claim &claim) { return claim.name == name; });
        if (ours ||
            (owner != own && !abandoned(QFile::decodeName(owner), nanoseconds(info.st_ctim))))
            continue;
        const QByteArray placed = name.mid(ClaimMark.size() + owner.size() + 1);
        if (!matches(placed))
            continue;
        QString problem;
        // Another watcher may hand the same file back first.
        if (FileMoves::moveIntoFolder(folder.fd(), name, folder.fd(), placed, &problem).isEmpty() &&
            isRegularFile(folder.fd(), name, &info))
            sayOnce(QStringLiteral("hand back ") + QFile::decodeName(name),
                    QStringLiteral("cannot hand back %1: %2")
                        .arg(QDir(m_folder).filePath(QFile::decodeName(name)), problem));
    }
    const Descriptor claims(openFolderIn(folder.fd(), ClaimsFolder));
    if (!claims.isOpen())
        return;
    for (const QByteArray &owner : namesIn(claims.fd())) {
        if (owner == own)
            continue;
        struct stat info = {};
        if (::fstatat(claims.fd(), owner.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) ||
            !abandoned(QFile::decodeName(owner), nanoseconds(info.st_mtim)))
            continue;
        handBackOldClaimFolder(folder.fd(), owner);
        ::unlinkat(claims.fd(), owner.constData(), AT_REMOVEDIR);
    }
}

bool HotFolder::abandoned(const QString &owner, qint64 lastSign) const
{
    const qsizetype dash = owner.lastIndexOf(QLatin1Char('-'));
    bool isNumber = false;
    const qint64 pid = owner.mid(dash + 1).toLongLong(&isNumber);
    if (dash <= 0 || !isNumber || pid <= 0)
        return false; // not a watcher's claim
    if (owner.left(dash) == QSysInfo::machineHostName()) {
        // Whatever the age of its signs of life, a process that runs keeps its claims.
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    // Another machine's watcher: its folder is its sign of life.
    const QByteArray life = QFile::encodeName(
        QDir(m_folder).filePath(QFile::decodeName(ClaimsFolder) + QLatin1Char('/') + owner));
    struct stat info = {};
    if (::lstat(life.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        lastSign = std::max(lastSign, nanoseconds(info.st_mtim));
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return now - lastSign > qint64(m_claimLimit.count()) * 1000000000;
}

void HotFolder::handBackOldClaimFolder(int folder, const QByteArray &owner)
{
    // Watchers before this one kept their claims in their own folder. Only
    // files of the watched kinds come back, and only from a real folder of
    // that place: a link planted there must not empty the folder it names.
    const Descriptor claims(openFolderIn(folder, ClaimsFolder));
    const Descriptor old(claims.isOpen() ? openFolderIn(claims.fd(), owner) : -1);
    if (!old.isOpen())
        return;
    for (const QByteArray &name : namesIn(old.fd())) {
        struct stat info = {};
        if (!matches(name) || !isRegularFile(old.fd(), name, &info))
            continue;
        QString problem;
        if (FileMoves::moveIntoFolder(old.fd(), name, folder, name, &problem).isEmpty() &&
            isRegularFile(old.fd(), name, &info))
            sayOnce(QStringLiteral("hand back ") + QFile::decodeName(owner + '/' + name),
                    QStringLiteral("cannot hand back %1: %2")
                        .arg(QFile::decodeName(owner + '/' + name), problem));
    }
}

void HotFolder::sayOnce(const QString &key, const QString &text)
{
    if (m_said.contains(key))
        return;
    m_said.insert(key);
    emit problem(text);
}

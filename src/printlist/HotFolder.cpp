#include "printlist/HotFolder.h"

#include "platform/FileMoves.h"
#include "printlist/FolderScan.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ClaimsFolder = QStringLiteral(".claimed");
// A claim folder its watcher left files in that could not be moved on:
// nobody hands those back.
const QString EndedSuffix = QStringLiteral(".ended");

} // namespace

HotFolder::HotFolder(const QString &folder, const QStringList &extensions, QObject *parent)
    : QObject(parent), m_folder(QDir(folder).absolutePath())
{
    for (const QString &extension : extensions)
        m_patterns.append(QStringLiteral("*.") + extension);
    m_claimFolder = QDir(m_folder).filePath(ClaimsFolder + QLatin1Char('/') + claimName());
    m_poll.setInterval(Poll);
    connect(&m_poll, &QTimer::timeout, this, &HotFolder::look);
    m_heartbeat.setInterval(Heartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        // A sign of life for the watchers of other machines.
        ::utimensat(AT_FDCWD, QFile::encodeName(m_claimFolder).constData(), nullptr, 0);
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

QString HotFolder::start()
{
    const QDir folder(m_folder);
    if (!folder.exists())
        return QStringLiteral("no such folder: ") + m_folder;
    for (const QString &made :
         {QStringLiteral("printed"), QStringLiteral("failed"), m_claimFolder}) {
        if (!folder.mkpath(made))
            return QStringLiteral("cannot make %1 in %2").arg(made, m_folder);
    }
    // Left by an earlier process of the same number: not ours.
    handBackFolder(m_claimFolder);
    folder.mkpath(m_claimFolder);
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
    for (const QString &claim : std::as_const(m_claims)) {
        QString problem;
        if (FileMoves::moveIntoFolder(claim, m_folder, &problem).isEmpty())
            m_stuck.insert(claim);
    }
    m_claims.clear();
    if (m_stuck.isEmpty())
        QDir().rmdir(m_claimFolder);
    else
        FileMoves::moveWithoutReplacing(m_claimFolder, m_claimFolder + EndedSuffix);
}

QString HotFolder::finish(const QString &claimedPath, bool printed, QString *problem)
{
    m_claims.remove(claimedPath);
    const QString target =
        QDir(m_folder).filePath(printed ? QStringLiteral("printed") : QStringLiteral("failed"));
    QDir().mkpath(target);
    const QString moved = FileMoves::moveIntoFolder(claimedPath, target, problem);
    if (moved.isEmpty())
        m_stuck.insert(claimedPath);
    return moved;
}

QString HotFolder::placedPath(const QString &claimedPath) const
{
    return QDir(m_folder).filePath(QFileInfo(claimedPath).fileName());
}

void HotFolder::look()
{
    const QFileInfoList files =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QSet<QString> present;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name.startsWith(QLatin1Char('~')) ||
            std::none_of(m_patterns.cbegin(), m_patterns.cend(), [&](const QString &pattern) {
                return FolderScan::MatchesPattern(name, pattern);
            }))
            continue;
        present.insert(name);
        Seen &seen = m_seen[name];
        const qint64 changed = file.lastModified().toMSecsSinceEpoch();
        if (seen.size != file.size() || seen.changed != changed || !seen.since.isValid()) {
            seen.size = file.size();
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
    claimReady();
}

void HotFolder::claimReady()
{
    if (m_wanted <= 0 || !m_started)
        return;
    QStringList ready;
    for (auto seen = m_seen.cbegin(); seen != m_seen.cend(); ++seen) {
        if (seen->since.hasExpired(std::chrono::milliseconds(QuietTime).count()))
            ready.append(seen.key());
    }
    FolderScan::sortNames(ready);
    QStringList taken;
    const QDir folder(m_folder);
    for (const QString &name : std::as_const(ready)) {
        if (int(taken.size()) >= m_wanted)
            break;
        const QString claim = QDir(m_claimFolder).filePath(name);
        const FileMoves::Outcome moved =
            FileMoves::moveWithoutReplacing(folder.filePath(name), claim);
        switch (moved.result) {
        case FileMoves::Result::Moved:
            m_claims.insert(claim);
            taken.append(claim);
            m_seen.remove(name);
            break;
        case FileMoves::Result::SourceGone: // another watcher was first
            m_seen.remove(name);
            break;
        case FileMoves::Result::TargetTaken: // one of that name is still at work here
            break;
        case FileMoves::Result::Failed:
            sayOnce(QStringLiteral("claim ") + name,
                    QStringLiteral("cannot take %1: %2").arg(folder.filePath(name), moved.problem));
            break;
        }
    }
    m_wanted -= int(taken.size());
    for (const QString &claim : std::as_const(taken))
        emit claimed(claim);
}

void HotFolder::handBackAbandoned()
{
    const QDir claims(QDir(m_folder).filePath(ClaimsFolder));
    const QStringList names =
        claims.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = claims.filePath(name);
        if (path != m_claimFolder && !name.endsWith(EndedSuffix) && abandoned(name, path))
            handBackFolder(path);
    }
}

bool HotFolder::abandoned(const QString &claimName, const QString &path) const
{
    const qsizetype dash = claimName.lastIndexOf(QLatin1Char('-'));
    bool isNumber = false;
    const qint64 pid = claimName.mid(dash + 1).toLongLong(&isNumber);
    if (dash <= 0 || !isNumber || pid <= 0)
        return false; // not a watcher's claim
    const QDateTime lastSign = QFileInfo(path).lastModified();
    if (lastSign.isValid() &&
        lastSign.secsTo(QDateTime::currentDateTime()) > qint64(m_claimLimit.count()))
        return true;
    return claimName.left(dash) == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 &&
           errno == ESRCH;
}

void HotFolder::handBackFolder(const QString &folder)
{
    const QDir claims(folder);
    if (!claims.exists())
        return;
    const QStringList names =
        claims.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QString problem;
        // Another watcher may hand the same file back first.
        if (FileMoves::moveIntoFolder(claims.filePath(name), m_folder, &problem).isEmpty() &&
            QFileInfo::exists(claims.filePath(name)))
            sayOnce(QStringLiteral("hand back ") + claims.filePath(name),
                    QStringLiteral("cannot hand back %1: %2").arg(claims.filePath(name), problem));
    }
    QDir().rmdir(folder);
}

void HotFolder::sayOnce(const QString &key, const QString &text)
{
    if (m_said.contains(key))
        return;
    m_said.insert(key);
    emit problem(text);
}

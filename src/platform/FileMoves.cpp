#include "platform/FileMoves.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileMoves {

namespace {

Outcome failure(int error)
{
    if (error == ENOENT)
        return {Result::SourceGone, QString::fromLocal8Bit(std::strerror(error))};
    if (error == EEXIST)
        return {Result::TargetTaken, QString::fromLocal8Bit(std::strerror(error))};
    return {Result::Failed, QString::fromLocal8Bit(std::strerror(error))};
}

// For file systems without an exclusive rename (NFS): a hard link cannot
// replace a file, and of several movers only one removes the old name.
Outcome moveByLink(const QByteArray &from, const QByteArray &to)
{
    if (::link(from.constData(), to.constData()) != 0)
        return failure(errno);
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return failure(error);
    }
    return {Result::Moved, QString()};
}

} // namespace

Outcome moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {Result::Moved, QString()};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure(errno);
    const Outcome linked = moveByLink(source, target);
    if (linked.result != Result::Failed)
        return linked;
    // Neither: a file system without links, where a plain rename is all there is.
    if (QFileInfo::exists(to))
        return {Result::TargetTaken, QString()};
    if (::rename(source.constData(), target.constData()) != 0)
        return failure(errno);
    return {Result::Moved, QString()};
}

QString moveIntoFolder(const QString &from, const QString &folder, QString *problem)
{
    const QFileInfo source(from);
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : '.' + source.suffix();
    const QDir target(folder);
    for (int number = 1; number < 10000; ++number) {
        const QString name = number == 1
                                 ? source.fileName()
                                 : QStringLiteral("%1-%2%3").arg(base).arg(number).arg(suffix);
        const Outcome moved = moveWithoutReplacing(from, target.filePath(name));
        if (moved.result == Result::Moved)
            return target.filePath(name);
        if (moved.result != Result::TargetTaken) {
            *problem = moved.problem;
            return QString();
        }
    }
    *problem = QStringLiteral("no free name");
    return QString();
}

} // namespace FileMoves

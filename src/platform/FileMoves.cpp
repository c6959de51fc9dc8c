/*
 * Moves files without ever replacing one. moveWithoutReplacing tries an exclusive rename first,
 * then a hard link followed by removing the old name, and last a check followed by a plain rename.
 * moveIntoFolder builds on it: it tries the file's own name, fitted to the name limit, then
 * numbered names, until a move succeeds or fails for a reason other than a taken name. fittedName
 * and numberedName work on raw bytes and use cutAt and extensionStart to keep UTF-8 characters
 * whole. The QString overloads encode paths with QFile::encodeName.
 */
#include "platform/FileMoves.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileMoves {

namespace {

// Maps errno to a Result, so callers can tell a vanished source (ENOENT) and an occupied target
// (EEXIST) from other failures. The problem text is strerror's message, decoded from the local
// encoding.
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
Outcome moveByLink(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to)
{
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) != 0)
        return failure(errno);
    // Once the link exists, both names point at the file. When the old name cannot be removed, the
    // new link is taken away again so the file is not left under two names. The unlink's errno is
    // saved first, because the second unlinkat may overwrite it.
    if (::unlinkat(fromFolder, from.constData(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to.constData(), 0);
        return failure(error);
    }
    return {Result::Moved, QString()};
}

// Where a name's extension starts ("." included), or its size when it has none.
qsizetype extensionStart(const QByteArray &name)
{
    // A dot at index 0, as in ".profile", counts as no extension, so a hidden file's whole name is
    // its base. Example: "a.tar.gz" gives 5, the start of ".gz".
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? dot : name.size();
}

// Cuts text to at most bytes, never inside a UTF-8 character.
QByteArray cutAt(const QByteArray &text, qsizetype bytes)
{
    if (text.size() <= bytes)
        return text;
    qsizetype end = std::max<qsizetype>(bytes, 0);
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut lands on the first byte of a
    // character, which is then left out. Example: "aé" (61 C3 A9) cut at 2 gives "a".
    while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

} // namespace

Outcome moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder,
                             const QByteArray &to)
{
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return {Result::Moved, QString()};
    // EINVAL, ENOSYS and EOPNOTSUPP mean RENAME_NOREPLACE is not offered there. Any other errno,
    // EEXIST included, is a final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure(errno);
    const Outcome linked = moveByLink(fromFolder, from, toFolder, to);
    // SourceGone and TargetTaken from the link attempt are final. Only Failed goes on to the plain
    // rename.
    if (linked.result != Result::Failed)
        return linked;
    // Neither: a file system without links, where a plain rename is all there is.
    struct stat there = {};
    // AT_SYMLINK_NOFOLLOW makes even a dangling link at the target count as taken.
    if (::fstatat(toFolder, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return {Result::TargetTaken, QString()};
    if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0)
        return failure(errno);
    return {Result::Moved, QString()};
}

Outcome moveWithoutReplacing(const QString &from, const QString &to)
{
    return moveWithoutReplacing(AT_FDCWD, QFile::encodeName(from), AT_FDCWD, QFile::encodeName(to));
}

QByteArray fittedName(const QByteArray &name, qsizetype limit)
{
    // Example with limit 10: "abcdefghijklmno.txt" keeps ".txt", leaving room 6. The head gets 6 -
    // 2 = 4 bytes ("abcd") and the tail the last 2 ("no"), giving "abcdno.txt".
    if (name.size() <= limit)
        return name;
    const qsizetype dot = extensionStart(name);
    QByteArray extension = name.mid(dot);
    // An extension longer than half the limit is dropped, so the base keeps room.
    if (extension.size() > limit / 2)
        extension.clear();
    const QByteArray base = name.left(dot);
    const qsizetype room = limit - extension.size();
    // The start and the end of the base name tell most files apart.
    const QByteArray head = cutAt(base, room - room / 3);
    // The tail gets whatever the head left unused, which is more when cutAt backed off a
    // character. Leading continuation bytes are removed so the tail starts on a whole character,
    // and that can leave the result shorter than limit.
    QByteArray tail = base.right(room - head.size());
    while (!tail.isEmpty() && (static_cast<unsigned char>(tail.at(0)) & 0xC0) == 0x80)
        tail.remove(0, 1);
    return head + tail + extension;
}

QByteArray numberedName(const QByteArray &name, int number, qsizetype limit)
{
    const qsizetype dot = extensionStart(name);
    const QByteArray extension = name.mid(dot);
    const QByteArray mark = '-' + QByteArray::number(number);
    // The base is cut first so that the mark survives; a negative room cuts it to nothing.
    // Example: "report.pdf" with 3 gives "report-3.pdf".
    const QByteArray base = cutAt(name.left(dot), limit - mark.size() - extension.size());
    return fittedName(base + mark + extension, limit);
}

QByteArray moveIntoFolder(int fromFolder, const QByteArray &from, int toFolder,
                          const QByteArray &name, QString *problem)
{
    // Number 1 stands for the unchanged name, so numbered names start at "-2". Only TargetTaken
    // goes on to the next number.
    for (int number = 1; number < 10000; ++number) {
        const QByteArray target = number == 1 ? fittedName(name) : numberedName(name, number);
        const Outcome moved = moveWithoutReplacing(fromFolder, from, toFolder, target);
        if (moved.result == Result::Moved)
            return target;
        if (moved.result != Result::TargetTaken) {
            *problem = moved.problem;
            return QByteArray();
        }
    }
    *problem = QStringLiteral("no free name");
    return QByteArray();
}

QString moveIntoFolder(const QString &from, const QString &folder, QString *problem)
{
    const QByteArray source = QFile::encodeName(from);
    // The folder is opened once, so every try resolves names in that same folder. O_DIRECTORY
    // makes a path that is not a folder fail here.
    const int target =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (target < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    // The file's name is the bytes after its last '/'. With no '/', lastIndexOf gives -1 and the
    // whole path is used.
    const QByteArray moved =
        moveIntoFolder(AT_FDCWD, source, target, source.mid(source.lastIndexOf('/') + 1), problem);
    ::close(target);
    return moved.isEmpty() ? QString() : QDir(folder).filePath(QFile::decodeName(moved));
}

} // namespace FileMoves

/*
 * Implements FileSystem with POSIX calls on paths encoded by QFile::encodeName. statPath is the
 * shared check behind exists, isExistingFile, isExistingFolder and folderIdentity; it follows
 * links and returns false rather than raising. readWholeFile, attributes and the folder listings
 * raise through raiseFileError with the errno of the call that failed, closing any open descriptor
 * or directory first.
 */
#include "platform/PosixFileSystem.h"

#include "core/AppError.h"
#include "platform/FileErrors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool statPath(const QString &path, struct stat *info)
{
    // Empty paths and paths containing a NUL are refused before stat, because the encoded C string
    // would end at the NUL and name a different path.
    return !path.isEmpty() && !path.contains(QChar(0)) &&
           ::stat(encoded(path).constData(), info) == 0;
}

} // namespace

bool PosixFileSystem::exists(const QString &path)
{
    struct stat info;
    return statPath(path, &info);
}

QByteArray PosixFileSystem::readWholeFile(const QString &path)
{
    // Not blocking, so that opening a pipe nobody writes to returns at once.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        raiseFileError(errno, path);
    struct stat info;
    // fstat on the open descriptor examines the file that was actually opened.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        raiseFileError(error, path);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        raiseFileError(EISDIR, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw AppError(AppError::PathFileAccessError,
                       QStringLiteral("Not a regular file, so it cannot be read: %1").arg(path));
    }
    QByteArray bytes;
    // st_size only sizes the reservation. Reading continues until read returns 0, so a file that
    // grows or shrinks meanwhile is read as it then is.
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            raiseFileError(error, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

FileAttributes PosixFileSystem::attributes(const QString &path)
{
    struct stat link;
    // lstat comes first so that a link itself can be seen. An empty path is reported as ENOENT,
    // since no call ran to set errno.
    if (path.isEmpty() || path.contains(QChar(0)) || ::lstat(encoded(path).constData(), &link) != 0)
        raiseFileError(path.isEmpty() ? ENOENT : errno, path);
    FileAttributes value;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        value |= FileAttribute::Link;
        // A broken link keeps the link's own stat, so it gets neither Directory nor Archive.
        if (::stat(encoded(path).constData(), &target) != 0)
            target = link;
    }
    if (S_ISDIR(target.st_mode))
        value |= FileAttribute::Directory;
    else if (S_ISREG(target.st_mode))
        value |= FileAttribute::Archive;
    QString name = path;
    // Trailing slashes are dropped so that "dir/.cache/" is seen as hidden; "/" stays as it is.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (name.section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.')))
        value |= FileAttribute::Hidden;
    // access checks write permission for the process's real user, so ReadOnly reflects more than
    // the mode bits.
    if (::access(encoded(path).constData(), W_OK) != 0)
        value |= FileAttribute::ReadOnly;
    return value;
}

bool PosixFileSystem::isExistingFile(const QString &path)
{
    struct stat info;
    return statPath(path, &info) && !S_ISDIR(info.st_mode);
}

bool PosixFileSystem::isExistingFolder(const QString &path)
{
    struct stat info;
    return statPath(path, &info) && S_ISDIR(info.st_mode);
}

bool PosixFileSystem::isRootFolder(const QString &path)
{
    // canonicalFilePath resolves links and "..", and is empty for a missing path, so only a path
    // that leads to "/" counts.
    return QFileInfo(path).canonicalFilePath() == QLatin1String("/");
}

QStringList PosixFileSystem::subFolderNames(const QString &folder)
{
    return names(folder, true);
}

QStringList PosixFileSystem::fileNames(const QString &folder)
{
    return names(folder, false);
}

QStringList PosixFileSystem::names(const QString &folder, bool folders)
{
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir) {
        const int error = errno == ENOENT ? ENOTDIR : errno; // a missing folder is a path not found
        raiseFileError(error, folder);
    }
    // The prefix lets an entry be stat'ed by its full path.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList result;
    for (;;) {
        // The stat of a broken or looping link below sets errno too; only
        // readdir's own failure may count.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        const QString decoded = QFile::decodeName(name);
        bool isFolder = entry->d_type == DT_DIR;
        // d_type saves a stat for most entries. Links, and entries whose file system reports
        // DT_UNKNOWN, go through statPath, which follows links: a link to a folder counts as a
        // folder, and a broken link as a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = statPath(prefix + decoded, &info) && S_ISDIR(info.st_mode);
        }
        if (isFolder == folders)
            result.append(decoded);
    }
    // errno is read before closedir, which may change it. Given the reset on every pass, it is
    // nonzero only when readdir itself failed.
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        raiseFileError(error, folder);
    return result;
}

std::optional<FileSystem::FolderId> PosixFileSystem::folderIdentity(const QString &path)
{
    struct stat info;
    if (!statPath(path, &info))
        return std::nullopt;
    // stat follows links, so a link to a folder and the folder itself get the same device and
    // inode.
    return FolderId{quint64(info.st_dev), quint64(info.st_ino)};
}

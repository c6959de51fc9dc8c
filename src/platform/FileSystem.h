#pragma once

#include <QFlags>
#include <QStringList>
#include <optional>
#include <utility>

// A file's attributes, with their classic values.
enum class FileAttribute : int {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Directory = 16,
    Archive = 32, // a regular file
    Link = 1024,
};
Q_DECLARE_FLAGS(FileAttributes, FileAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(FileAttributes)

// The file system as the folder scan sees it. Paths use "/".
class FileSystem
{
public:
    using FolderId = std::pair<quint64, quint64>; // device and inode
    // The longest path the system opens, in bytes of its encoding (PATH_MAX).
    static constexpr int PathLimitBytes = 4096;

    virtual ~FileSystem() = default;

    // True when the path exists (its modification time can be read); never raises.
    virtual bool exists(const QString &path) = 0;

    // The whole content of a regular file. Raises AppError when it cannot
    // be read, and when it is a folder or not a regular file (a pipe or a
    // device would never end).
    virtual QByteArray readWholeFile(const QString &path) = 0;

    // The attribute value of the path; raises AppError 53 when it does not exist.
    virtual FileAttributes attributes(const QString &path) = 0;

    // True for an existing path that is not a folder (links followed); never raises.
    virtual bool isExistingFile(const QString &path) = 0;

    // True for an existing folder (links followed); never raises.
    virtual bool isExistingFolder(const QString &path) = 0;

    // True for the root of the file system.
    virtual bool isRootFolder(const QString &path) = 0;

    // Names of the folders in a folder (links to folders included), in no
    // particular order. Raises AppError 70 when the folder may not be read
    // and 76 when it does not exist.
    virtual QStringList subFolderNames(const QString &folder) = 0;

    // Names of everything in a folder that is not a folder, hidden ones
    // included, in no particular order. Raises as subFolderNames().
    virtual QStringList fileNames(const QString &folder) = 0;

    // What makes a folder the same folder whatever the path that reaches it.
    virtual std::optional<FolderId> folderIdentity(const QString &path) = 0;
};

#pragma once

#include <QStringList>
#include <optional>
#include <utility>

// The file system as the folder scan sees it, with attribute values in
// the classic form: 1 read-only, 2 hidden, 4 system, 16 directory,
// 32 archive (a regular file), 1024 link. Paths use "/".
class FileSystem
{
public:
    using FolderId = std::pair<quint64, quint64>; // device and inode

    virtual ~FileSystem() = default;

    // The attribute value of the path; raises AppError 53 when it does not exist.
    virtual int attributes(const QString &path) = 0;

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

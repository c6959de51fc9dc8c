#pragma once

#include "platform/FileSystem.h"

// The real file system: a name starting with "." is hidden, a path the
// user may not write is read-only, a symbolic link carries the link
// attribute; nothing is a system file.
class PosixFileSystem : public FileSystem
{
public:
    bool exists(const QString &path) override;
    QByteArray readWholeFile(const QString &path) override;
    FileAttributes attributes(const QString &path) override;
    bool isExistingFile(const QString &path) override;
    bool isExistingFolder(const QString &path) override;
    bool isRootFolder(const QString &path) override;
    QStringList subFolderNames(const QString &folder) override;
    QStringList fileNames(const QString &folder) override;
    std::optional<FolderId> folderIdentity(const QString &path) override;

private:
    QStringList names(const QString &folder, bool folders);
};

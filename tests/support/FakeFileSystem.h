#pragma once

#include "platform/FileSystem.h"

#include <QMap>

// A file tree in memory with attribute values of any kind, for the rules of
// the folder walk that the real file system here never shows (system
// folders, hidden files without the archive bit).
class FakeFileSystem : public FileSystem
{
public:
    // Adds a folder or file; attribute 16 marks a folder. Parent folders
    // must be added first. A listing of the path raises the given error.
    void add(const QString &path, int attributes, int listingError = 0);
    // Adds a folder that is a link to another folder.
    void addLink(const QString &path, const QString &target, int attributes = 16 | 1024);

    int attributes(const QString &path) override;
    bool isExistingFile(const QString &path) override;
    bool isExistingFolder(const QString &path) override;
    bool isRootFolder(const QString &path) override;
    QStringList subFolderNames(const QString &folder) override;
    QStringList fileNames(const QString &folder) override;
    std::optional<FolderId> folderIdentity(const QString &path) override;

    // The folders listed, in order.
    QStringList listed;

private:
    struct Node
    {
        int attributes = 0;
        int listingError = 0;
        QString linkTarget;
    };
    static QString normal(const QString &path);
    const Node *find(const QString &path) const;
    QString resolved(const QString &path) const;
    QStringList children(const QString &folder, bool folders);

    QMap<QString, Node> m_nodes;
};

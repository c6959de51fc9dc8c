#pragma once

#include "platform/FileSystem.h"

#include <QMap>

// A file tree in memory with attribute values of any kind, for the rules of
// the folder walk that the real file system here never shows (system
// folders, hidden files without the archive bit).
class FakeFileSystem : public FileSystem
{
public:
    // Adds a folder or file; the Directory attribute marks a folder. Parent
    // folders must be added first. A listing of the path raises the given error.
    void add(const QString &path, FileAttributes attributes, int listingError = 0);
    // Adds a file with its content; reading it raises the given error.
    void addFile(const QString &path, const QByteArray &content, int readError = 0);
    // Adds a folder that is a link to another folder.
    void addLink(const QString &path, const QString &target,
                 FileAttributes attributes = FileAttribute::Directory | FileAttribute::Link);

    bool exists(const QString &path) override;
    QByteArray readWholeFile(const QString &path) override;
    FileAttributes attributes(const QString &path) override;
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
        FileAttributes attributes;
        int listingError = 0;
        QString linkTarget;
        QByteArray content;
    };
    static QString normal(const QString &path);
    const Node *find(const QString &path) const;
    QString resolved(const QString &path) const;
    QStringList children(const QString &folder, bool folders);

    QMap<QString, Node> m_nodes;
};

#pragma once

#include "platform/FileSystem.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class Dialogs;
class GuardedRoutine;
class PrintListModel;

// The folder walk shared by "Add All HTML Files In Folder", dropped folders
// and the samples: collects a folder tree breadth first and lists the files
// of each folder that match a pattern. Folder paths in a collection end in
// one "/". A link back into a folder above it (a loop) is not followed; the
// same folder reached by another way is walked again.
class FolderScan
{
public:
    FolderScan(Dialogs &dialogs, FileSystem &fileSystem);

    // Called between folders and names on a long walk, so a window can keep
    // answering; nothing by default.
    void setKeepAnswering(std::function<void()> keepAnswering)
    {
        m_keepAnswering = std::move(keepAnswering);
    }

    // Appends every accepted sub-folder of the folders in the collection,
    // level by level when recurse is set. A folder that cannot be listed
    // (refused or vanished) is removed silently with all below it.
    void collectSubfolders(QStringList &folders, bool recurse);

    // Names of the files in the folder that match the pattern, in
    // case-insensitive name order; empty when none or when the folder does
    // not exist. Raises AppError when the folder may not be listed.
    QStringList ListFolderFiles(const QString &folder, const QString &pattern);

    // Appends the files of each collected folder that match the pattern,
    // leaving out names that start with "~" and files that are exactly
    // hidden and archive (34). A failing step is reported through the
    // caller's guard and the loop goes on.
    void appendFolderFiles(const QStringList &folders, const QString &pattern, PrintListModel &list,
                           GuardedRoutine &guard);

    // The same files as paths, for a caller without a print list.
    QStringList folderFiles(const QStringList &folders, const QString &pattern,
                            GuardedRoutine &guard);

    bool IsExistingFile(const QString &path) { return m_fileSystem.isExistingFile(path); }
    bool IsExistingFolder(const QString &path) { return m_fileSystem.isExistingFolder(path); }

    // Something the walk left out for a reason a person cannot see in the
    // list: a folder that may not be read, a broken link, a name that is not
    // text, a path too long for the system.
    struct LeftOut
    {
        QString path;
        QString reason;
    };
    const QList<LeftOut> &leftOut() const { return m_leftOut; }

    // A character below 32, from 127 to 159, "?", or one that a file name
    // in the system's encoding cannot hold.
    static bool HasUnsafeNameChars(const QString &name);

    // Case-insensitive "*" and "?" matching; "*.*" matches every name, and a
    // pattern with a three-character extension also matches longer
    // extensions that start with it, as short file name aliases do.
    static bool MatchesPattern(const QString &name, const QString &pattern);

    // Case-insensitive name order, the same every time.
    static void sortNames(QStringList &names);

private:
    bool isHiddenSystemFolder(const QString &folder);
    void keepAnswering();
    void leaveOut(const QString &path, const QString &reason);
    void forEachFolderFile(const QStringList &folders, const QString &pattern,
                           GuardedRoutine &guard, const std::function<void(const QString &)> &take);

    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    // Each collected folder's identity and those of the folders above it.
    QHash<QString, QList<FileSystem::FolderId>> m_pathsAbove;
    QList<LeftOut> m_leftOut;
    std::function<void()> m_keepAnswering;
};

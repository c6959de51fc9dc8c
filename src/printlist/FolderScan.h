#pragma once

#include "platform/FileSystem.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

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

    // Appends every accepted sub-folder of the folders in the collection,
    // level by level when recurse is set. A folder that cannot be listed
    // (refused or vanished) is removed silently with all below it.
    void collectSubfolders(QStringList &folders, bool recurse);

    // The same in slices, so a long walk can share the event loop: begin,
    // then collect some for about budgetMs at a time until it says it is
    // done; collected() holds the folders then.
    void beginCollecting(const QStringList &folders, bool recurse);
    bool collectSome(qint64 budgetMs);
    const QStringList &collected() const { return m_collected; }

    // Names of the files in the folder that match the pattern, in
    // case-insensitive name order; empty when none or when the folder does
    // not exist. Raises AppError when the folder may not be listed.
    QStringList ListFolderFiles(const QString &folder, const QString &pattern);

    // Appends the files of a collected folder that match the pattern,
    // leaving out names that start with "~" and files that are exactly
    // hidden and archive (34). A failing step is reported through the
    // caller's guard and the loop goes on.
    void appendFilesOf(const QString &folder, const QString &pattern, PrintListModel &list,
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
    // One level of the walk: the folders given to it, the sub-folders found
    // in them, and how far it has got.
    struct Level
    {
        QStringList given;
        QStringList nextLevel;
        qsizetype listed = 0;
        // Until one folder of the level is listed, a failing hidden-folder
        // test is reported; after that it drops the folder, as a failing
        // listing does.
        bool oneListed = false;
        bool descended = false;
        qsizetype taken = 0;
    };

    // Lists one folder, takes in one sub-folder, or goes down or up a level.
    void collectStep();
    void listSubfolders(Level &level, QStringList &found, const QString &folder);
    QStringList &foundByLevel(size_t level);
    bool isHiddenSystemFolder(const QString &folder);
    void leaveOut(const QString &path, const QString &reason);
    void forEachFileOf(const QString &collected, const QString &pattern, GuardedRoutine &guard,
                       const std::function<void(const QString &)> &take);

    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    // Each collected folder's identity and those of the folders above it.
    QHash<QString, QList<FileSystem::FolderId>> m_pathsAbove;
    QList<LeftOut> m_leftOut;
    // The walk under way: its levels, deepest last, and the folders collected.
    std::vector<Level> m_levels;
    QStringList m_collected;
    bool m_recurse = true;
};

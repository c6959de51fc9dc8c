#include "printlist/FolderScan.h"

#include "core/AppError.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "printlist/PrintListModel.h"

#include <QFile>

#include <algorithm>

namespace {

const FileAttributes HiddenSystemFolder =
    FileAttribute::Directory | FileAttribute::Hidden | FileAttribute::System;
const FileAttributes HiddenSystemLink = HiddenSystemFolder | FileAttribute::Link;
const FileAttributes HiddenArchiveFile = FileAttribute::Hidden | FileAttribute::Archive;

// A path the system cannot open, as its own limit counts it.
bool tooLong(const QString &path)
{
    return QFile::encodeName(path).size() >= FileSystem::PathLimitBytes;
}

bool globMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                   (pattern[p] != QLatin1Char('*') &&
                                    pattern[p].toCaseFolded() == name[n].toCaseFolded()))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

void FolderScan::keepAnswering()
{
    if (m_keepAnswering)
        m_keepAnswering();
}

FolderScan::FolderScan(Dialogs &dialogs, FileSystem &fileSystem)
    : m_dialogs(dialogs), m_fileSystem(fileSystem)
{}

bool FolderScan::HasUnsafeNameChars(const QString &name)
{
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' ||
            code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

bool FolderScan::MatchesPattern(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("*.*") || globMatch(name, pattern))
        return true;
    // The short alias of "page.html" is "PAGE~1.HTM": a three-character
    // extension in the pattern finds longer extensions that begin with it.
    const qsizetype patternDot = pattern.lastIndexOf(QLatin1Char('.'));
    const qsizetype nameDot = name.lastIndexOf(QLatin1Char('.'));
    if (patternDot < 0 || nameDot < 0 || pattern.size() - patternDot - 1 != 3 ||
        name.size() - nameDot - 1 <= 3)
        return false;
    const QString alias = name.left(nameDot + 4);
    return globMatch(alias, pattern);
}

void FolderScan::sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool FolderScan::isHiddenSystemFolder(const QString &folder)
{
    if (m_fileSystem.isRootFolder(folder))
        return false;
    const FileAttributes value = m_fileSystem.attributes(folder);
    return value == HiddenSystemFolder || value == HiddenSystemLink;
}

void FolderScan::leaveOut(const QString &path, const QString &reason)
{
    m_leftOut.append({path, reason});
}

void FolderScan::collectSubfolders(QStringList &folders, bool recurse)
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::folderWalk());
    QStringList nextLevel;
    bool dropMode = false;
    const QStringList given = folders;
    for (const QString &folder : given) {
        if (!IsExistingFolder(folder))
            continue;
        if (tooLong(folder)) {
            leaveOut(folder, QStringLiteral("the path is longer than the system allows"));
            continue;
        }
        // The folders on the way down to this one, itself included.
        QList<FileSystem::FolderId> &above = m_pathsAbove[folder];
        if (above.isEmpty()) {
            if (const auto id = m_fileSystem.folderIdentity(folder))
                above.append(*id);
        }
        try {
            if (!dropMode) {
                guard.step(108, [this] { keepAnswering(); });
                if (guard.test(110, [&] { return isHiddenSystemFolder(folder); }))
                    continue;
            } else {
                keepAnswering();
                if (isHiddenSystemFolder(folder))
                    continue;
            }
            dropMode = true;
            QStringList names = m_fileSystem.subFolderNames(folder);
            sortNames(names);
            for (const QString &name : names) {
                keepAnswering();
                if (name == QLatin1String(".") || name == QLatin1String(".."))
                    continue;
                const QString sub = folder + name + QLatin1Char('/');
                if (HasUnsafeNameChars(name)) {
                    leaveOut(sub, QStringLiteral("the name holds characters the walk refuses"));
                    continue;
                }
                const auto id = m_fileSystem.folderIdentity(sub);
                // Only a link back up the tree is left out: the same folder
                // reached again by another way is walked again.
                if (id && m_pathsAbove.value(folder).contains(*id))
                    continue;
                QList<FileSystem::FolderId> chain = m_pathsAbove.value(folder);
                if (id)
                    chain.append(*id);
                m_pathsAbove.insert(sub, chain);
                nextLevel.append(sub);
            }
        } catch (const AppError &error) {
            // Drop mode: a folder that may not be read or has vanished goes,
            // silently for the window; the walk goes on with the next one.
            if (error.number() == AppError::PermissionDenied ||
                error.number() == AppError::PathNotFound) {
                folders.removeOne(folder);
                leaveOut(folder, error.number() == AppError::PermissionDenied
                                     ? QStringLiteral("the folder may not be read")
                                     : QStringLiteral("the folder vanished"));
            }
        }
    }
    if (!nextLevel.isEmpty() && recurse)
        collectSubfolders(nextLevel, true);
    for (const QString &sub : std::as_const(nextLevel)) {
        if (!IsExistingFolder(sub))
            continue;
        guard.step(126, [this] { keepAnswering(); });
        if (guard.test(128, [&] { return !isHiddenSystemFolder(sub); }))
            folders.append(sub);
    }
}

QStringList FolderScan::ListFolderFiles(const QString &folder, const QString &pattern)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList all;
    try {
        all = m_fileSystem.fileNames(prefix);
    } catch (const AppError &error) {
        // A folder that is not there simply has no files.
        if (error.number() != AppError::PathNotFound)
            throw;
    }
    QStringList names;
    for (const QString &name : std::as_const(all)) {
        if (!MatchesPattern(name, pattern))
            continue;
        if (IsExistingFile(prefix + name))
            names.append(name);
        else
            leaveOut(prefix + name,
                     QStringLiteral("a broken link, or a name that is not valid text"));
    }
    sortNames(names);
    return names;
}

void FolderScan::appendFolderFiles(const QStringList &folders, const QString &pattern,
                                   PrintListModel &list, GuardedRoutine &guard)
{
    forEachFolderFile(folders, pattern, guard, [&](const QString &path) {
        guard.step(138, [&] { list.appendEntry(path); });
    });
}

QStringList FolderScan::folderFiles(const QStringList &folders, const QString &pattern,
                                    GuardedRoutine &guard)
{
    QStringList paths;
    forEachFolderFile(folders, pattern, guard, [&](const QString &path) { paths.append(path); });
    return paths;
}

void FolderScan::forEachFolderFile(const QStringList &folders, const QString &pattern,
                                   GuardedRoutine &guard,
                                   const std::function<void(const QString &)> &take)
{
    for (const QString &element : folders) {
        const QString folder = element.left(element.size() - 1);
        QStringList names;
        guard.step(130, [&] { names = ListFolderFiles(folder, pattern); });
        for (const QString &name : std::as_const(names)) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            if (!IsExistingFile(path))
                continue;
            if (guard.test(136, [&] { return m_fileSystem.attributes(path) == HiddenArchiveFile; }))
                continue;
            take(CleanPath(path));
        }
    }
}

/*
 * Walks a folder tree level by level. collectStep() does one unit of work on the deepest Level, so
 * collectSome() can stop after any unit and resume later, and the collected list grows in
 * breadth-first order. m_pathsAbove holds each folder's chain of folder identities, from the
 * walk's start down to itself, and lets listSubfolders() skip links that point back up. File
 * listing is separate: forEachFileOf() lists a collected folder's matching names, skips some, and
 * hands the paths to appendFilesOf() or folderFiles(). Folders and files dropped for reasons not
 * shown in the list accumulate in m_leftOut.
 */
#include "printlist/FolderScan.h"

#include "core/AppError.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "printlist/PrintListModel.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

// These attribute sets are compared for equality, not used as masks: a folder or file with any
// further attribute does not match.
const FileAttributes HiddenSystemFolder =
    FileAttribute::Directory | FileAttribute::Hidden | FileAttribute::System;
const FileAttributes HiddenSystemLink = HiddenSystemFolder | FileAttribute::Link;
const FileAttributes HiddenArchiveFile = FileAttribute::Hidden | FileAttribute::Archive;

// A path the system cannot open, as its own limit counts it.
bool tooLong(const QString &path)
{
    // Counts the bytes of the path in the local file-name encoding, so a path with many non-ASCII
    // characters reaches FileSystem::PathLimitBytes sooner than its character count suggests.
    return QFile::encodeName(path).size() >= FileSystem::PathLimitBytes;
}

// Greedy wildcard matching with one backtrack point. After a mismatch that follows a '*', the star
// swallows one more name character and matching resumes just past the star. For example, "*.htm"
// against "a.htm" first tries '.' at 'a', fails, lets the star take "a", and then matches ".htm".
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
    // Trailing stars match an empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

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
    // "*.*" short-circuits so that names without a dot match too; globMatch alone would demand a
    // dot.
    if (pattern == QLatin1String("*.*") || globMatch(name, pattern))
        return true;
    // The short alias of "page.html" is "PAGE~1.HTM": a three-character
    // extension in the pattern finds longer extensions that begin with it.
    const qsizetype patternDot = pattern.lastIndexOf(QLatin1Char('.'));
    const qsizetype nameDot = name.lastIndexOf(QLatin1Char('.'));
    // Example: with pattern "*.htm" and name "index.html", the direct match fails because the
    // trailing "l" is left over. The extensions are 3 and 4 long, so the name is cut to
    // "index.htm" and tried again. A pattern extension other than three characters, or a name
    // extension of three or fewer, gets no second try.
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
        // Ties under case folding are broken by exact comparison, so names that differ only in
        // case, such as "A" and "a", keep one order from run to run.
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool FolderScan::isHiddenSystemFolder(const QString &folder)
{
    // A root folder is never treated as hidden-system, whatever its attributes.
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
    beginCollecting(folders, recurse);
    // With the largest budget, collectSome() runs until every level is done, so this loop ends
    // after one call.
    while (!collectSome(std::numeric_limits<qint64>::max())) {
    }
    // The given folders that were not dropped stay first, followed by everything found below them,
    // level by level.
    folders = m_collected;
}

void FolderScan::beginCollecting(const QStringList &folders, bool recurse)
{
    m_collected = folders;
    m_recurse = recurse;
    // A walk starts with a single level that holds the given folders; m_pathsAbove and m_leftOut
    // are not cleared between walks.
    m_levels.clear();
    m_levels.emplace_back();
    m_levels.back().given = folders;
}

bool FolderScan::collectSome(qint64 budgetMs)
{
    QElapsedTimer slice;
    slice.start();
    while (!m_levels.empty()) {
        collectStep();
        // The budget is checked after each step, so a slice always does at least one step and can
        // run over by one step's time.
        if (slice.elapsed() >= budgetMs)
            break;
    }
    return m_levels.empty();
}

QStringList &FolderScan::foundByLevel(size_t level)
{
    // A level's finds go to the level above it; the first level's are the result.
    return level == 0 ? m_collected : m_levels[level - 1].nextLevel;
}

void FolderScan::collectStep()
{
    const size_t current = m_levels.size() - 1;
    Level &level = m_levels.back();
    QStringList &found = foundByLevel(current);
    // First phase: list the level's given folders, one per call, adding their sub-folders to
    // nextLevel.
    if (level.listed < level.given.size()) {
        const QString folder = level.given.at(level.listed++);
        listSubfolders(level, found, folder);
        return;
    }
    // The whole next level is collected before this one takes it in.
    if (!level.descended) {
        level.descended = true;
        // Without recursion, or when nothing was found, the level goes straight to taking its
        // sub-folders in.
        if (!level.nextLevel.isEmpty() && m_recurse) {
            // Copied before emplace_back, which can move the vector's levels and leave the level
            // reference dangling.
            const QStringList below = level.nextLevel;
            m_levels.emplace_back();
            m_levels.back().given = below;
            return;
        }
    }
    // Last phase: take the sub-folders into the level above, one per call, dropping those that
    // vanished and those the hidden-system test keeps out. After a deeper level has run, nextLevel
    // also holds what that level took in, so deeper folders pass through each level above on their
    // way to m_collected and are tested again there.
    if (level.taken < level.nextLevel.size()) {
        const QString sub = level.nextLevel.at(level.taken++);
        if (!IsExistingFolder(sub))
            return;
        GuardedRoutine guard(m_dialogs, ErrorLocation::folderWalk());
        if (guard.test(ErrorLines::FolderScan::KeepSubfolder,
                       [&] { return !isHiddenSystemFolder(sub); }))
            found.append(sub);
        return;
    }
    // A finished level is popped, and the level above carries on where it left off.
    m_levels.pop_back();
}

void FolderScan::listSubfolders(Level &level, QStringList &found, const QString &folder)
{
    // A folder that is gone by the time it is listed is passed over with no left-out entry.
    if (!IsExistingFolder(folder))
        return;
    if (tooLong(folder)) {
        leaveOut(folder, QStringLiteral("the path is longer than the system allows"));
        return;
    }
    // The folders on the way down to this one, itself included.
    QList<FileSystem::FolderId> &above = m_pathsAbove[folder];
    // Only a start folder of the walk has no chain yet; its own identity begins it. The [] lookup
    // inserts an empty entry if none exists.
    if (above.isEmpty()) {
        if (const auto id = m_fileSystem.folderIdentity(folder))
            above.append(*id);
    }
    GuardedRoutine guard(m_dialogs, ErrorLocation::folderWalk());
    try {
        if (!level.oneListed) {
            if (guard.test(ErrorLines::FolderScan::SkipHiddenSystemFolder,
                           [&] { return isHiddenSystemFolder(folder); }))
                return;
        } else if (isHiddenSystemFolder(folder)) {
            return;
        }
        level.oneListed = true;
        // Sorted so that each level's sub-folders, and with them the whole walk order, come out
        // the same every run.
        QStringList names = m_fileSystem.subFolderNames(folder);
        sortNames(names);
        for (const QString &name : std::as_const(names)) {
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            // folder already ends in "/", so each sub-folder path does too.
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
            // A sub-folder's chain is its parent's plus its own identity, or just the parent's
            // when it has none. Example: start /a/ has [A] and /a/b/ gets [A, B]; a link /a/b/up/
            // whose identity is A is skipped, while a link to a folder outside that chain is
            // followed.
            QList<FileSystem::FolderId> chain = m_pathsAbove.value(folder);
            if (id)
                chain.append(*id);
            m_pathsAbove.insert(sub, chain);
            level.nextLevel.append(sub);
        }
    } catch (const AppError &error) {
        // Drop mode: a folder that may not be read or has vanished goes,
        // silently for the window; the walk goes on with the next one.
        if (error.number() == AppError::PermissionDenied ||
            error.number() == AppError::PathNotFound) {
            // Removing the folder from the found list of the level above keeps it out of the
            // result, and since its sub-folders were never listed, nothing below it gets in
            // either. Any other AppError ends this folder's listing with the folder kept and
            // nothing left out.
            found.removeOne(folder);
            leaveOut(folder, error.number() == AppError::PermissionDenied
                                 ? QStringLiteral("the folder may not be read")
                                 : QStringLiteral("the folder vanished"));
        }
    }
}

QStringList FolderScan::ListFolderFiles(const QString &folder, const QString &pattern)
{
    // Accepts the folder with or without a trailing "/".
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
        // A listed name that is not an existing file is recorded with a reason instead of
        // vanishing silently.
        if (IsExistingFile(prefix + name))
            names.append(name);
        else
            leaveOut(prefix + name,
                     QStringLiteral("a broken link, or a name that is not valid text"));
    }
    sortNames(names);
    return names;
}

void FolderScan::appendFilesOf(const QString &folder, const QString &pattern, PrintListModel &list,
                               GuardedRoutine &guard)
{
    forEachFileOf(folder, pattern, guard, [&](const QString &path) {
        guard.step(ErrorLines::FolderScan::AddFile, [&] { list.appendEntry(path); });
    });
}

QStringList FolderScan::folderFiles(const QStringList &folders, const QString &pattern,
                                    GuardedRoutine &guard)
{
    QStringList paths;
    for (const QString &folder : folders)
        forEachFileOf(folder, pattern, guard, [&](const QString &path) { paths.append(path); });
    return paths;
}

void FolderScan::forEachFileOf(const QString &collected, const QString &pattern,
                               GuardedRoutine &guard,
                               const std::function<void(const QString &)> &take)
{
    // Collected paths end in one "/"; it is cut here and put back when each name is joined.
    const QString folder = collected.left(collected.size() - 1);
    QStringList names;
    guard.step(ErrorLines::FolderScan::ListFiles,
               [&] { names = ListFolderFiles(folder, pattern); });
    for (const QString &name : std::as_const(names)) {
        if (name.startsWith(QLatin1Char('~')))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!IsExistingFile(path))
            continue;
        // Only the exact hidden-plus-archive value is skipped; a hidden file with any other
        // attribute set is kept.
        if (guard.test(ErrorLines::FolderScan::SkipHiddenFile,
                       [&] { return m_fileSystem.attributes(path) == HiddenArchiveFile; }))
            continue;
        take(CleanPath(path));
    }
}

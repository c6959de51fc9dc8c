/*
 * Collects the entries of a print run, either from a list file or standard input, or from the
 * files of a folder tree with the given extensions. On failure each function sets *error and
 * returns an empty list. Folder scanning reports to console dialogs, and the files the scan left
 * out are returned through leftOut as "path (reason)".
 */
#include "cli/EntrySources.h"

#include "cli/ConsoleDialogs.h"
#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "platform/PosixFileSystem.h"
#include "printlist/FolderScan.h"
#include "printlist/ListFileText.h"

#include <QFile>

namespace EntrySources {

QStringList listEntries(const QString &path, QString *error)
{
    QByteArray bytes;
    // The path "-" reads the list from standard input.
    if (path == QLatin1String("-")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read standard input");
            return {};
        }
        bytes = input.readAll();
    } else {
        // A failed read raises AppError, whose description becomes the error text.
        try {
            bytes = PosixFileSystem().readWholeFile(path);
        } catch (const AppError &failure) {
            *error = QStringLiteral("cannot read list file: ") + failure.description();
            return {};
        }
    }
    ListFileText text(bytes);
    QStringList entries;
    while (!text.atEnd()) {
        // A blank line names nothing to print: no empty sheet for it.
        for (const QString &entry : text.nextEntries(4096)) {
            // An entry of only spaces is dropped, but kept entries keep their spaces.
            if (!entry.trimmed().isEmpty())
                entries.append(entry);
        }
    }
    return entries;
}

QStringList folderEntries(const QString &folder, const QStringList &extensions,
                          QStringList *leftOut, QString *error)
{
    PosixFileSystem fileSystem;
    if (!fileSystem.isExistingFolder(folder)) {
        *error = QStringLiteral("no such folder: ") + folder;
        return {};
    }
    ConsoleDialogs dialogs;
    FolderScan scan(dialogs, fileSystem);
    QString root = folder;
    // Trailing slashes are removed and one is put back, so "/a/b//" becomes "/a/b/" and "/" stays
    // "/".
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QStringList folders{root == QLatin1String("/") ? root : root + QLatin1Char('/')};
    scan.collectSubfolders(folders, true);
    GuardedRoutine guard(dialogs, QStringLiteral("in the folder scan "));
    QStringList files;
    // Folder after folder, each one's files in name order whatever their extension.
    for (const QString &collected : std::as_const(folders)) {
        QStringList found;
        for (const QString &extension : extensions)
            found += scan.folderFiles({collected}, QStringLiteral("*.") + extension, guard);
        // A file matched by two extensions' patterns is listed once.
        found.removeDuplicates();
        FolderScan::sortNames(found);
        files += found;
    }
    for (const FolderScan::LeftOut &left : scan.leftOut())
        leftOut->append(left.path + QLatin1String(" (") + left.reason + QLatin1Char(')'));
    return files;
}

} // namespace EntrySources

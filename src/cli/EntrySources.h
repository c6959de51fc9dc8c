#pragma once

#include <QString>
#include <QStringList>

// The entries a command line names besides its own: the lines of list
// files and the pages of folder trees.
namespace EntrySources {

// The entries of a list file ("-": standard input), blank lines left out;
// error says why it could not be read.
QStringList listEntries(const QString &path, QString *error);

// The files of the extensions in a folder and its sub-folders, folder
// after folder, each one's in name order; what the scan left out goes to
// leftOut as "PATH (why)", and error says why the folder could not be read.
QStringList folderEntries(const QString &folder, const QStringList &extensions,
                          QStringList *leftOut, QString *error);

} // namespace EntrySources

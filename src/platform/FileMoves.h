#pragma once

#include <QByteArray>
#include <QString>

// Moving files between folders of one file system so that no file is ever
// replaced and, of several processes moving the same file (on one machine
// or over a network file system), exactly one succeeds. Names are bytes, as
// the file system keeps them; folders may be given as open descriptors, so
// that a link swapped in for a folder is never followed.
namespace FileMoves {

enum class Result {
    Moved,
    SourceGone,  // another process moved or removed it first
    TargetTaken, // a file of that name is there already
    Failed,
};

struct Outcome
{
    Result result = Result::Failed;
    // Why it failed, for a person.
    QString problem;
};

// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype NameLimit = 255;

// Renames from to to, unless a file is at to.
Outcome moveWithoutReplacing(const QString &from, const QString &to);
// The same for names in folders given as descriptors (or AT_FDCWD).
Outcome moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder,
                             const QByteArray &to);

// Moves the file into the folder under its own name or, when that is
// taken, "NAME-2.EXT", "NAME-3.EXT" and so on, each cut to fit the file
// system's limit. The new path; empty, with the problem, when it could not
// be moved.
QString moveIntoFolder(const QString &from, const QString &folder, QString *problem);
// The same for a name in a folder given as a descriptor: the file's new
// name in toFolder, or empty with the problem.
QByteArray moveIntoFolder(int fromFolder, const QByteArray &from, int toFolder,
                          const QByteArray &name, QString *problem);

// The name as it is when it fits in limit bytes; else the middle of its
// base name is cut (never inside a character) and the extension kept.
QByteArray fittedName(const QByteArray &name, qsizetype limit = NameLimit);
// NAME-NUMBER.EXT, fitted.
QByteArray numberedName(const QByteArray &name, int number, qsizetype limit = NameLimit);

} // namespace FileMoves

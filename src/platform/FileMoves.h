#pragma once

#include <QString>

// Moving files between folders of one file system so that no file is ever
// replaced and, of several processes moving the same file (on one machine
// or over a network file system), exactly one succeeds.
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

// Renames from to to, unless a file is at to.
Outcome moveWithoutReplacing(const QString &from, const QString &to);

// Moves the file into the folder under its own name or, when that is
// taken, "NAME-2.EXT", "NAME-3.EXT" and so on. The new path; empty, with
// the problem, when it could not be moved.
QString moveIntoFolder(const QString &from, const QString &folder, QString *problem);

} // namespace FileMoves

#pragma once

#include "core/PointerCode.h"

#include <QString>

class Dialogs;
class FileSystem;
class PrintListModel;

// "Load List From Text File": every line of each chosen list file becomes
// one entry, in file order and in the order the files were chosen.
class ListFileLoader
{
public:
    // The pointer is the hourglass while the files are read, then the one it found.
    ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                   PointerAccess pointer);

    void run();

    // Appends the entries of one list file. Shows "File not found" when the
    // path does not exist; raises AppError when it cannot be read or is not
    // a regular file (a pipe or a device would never end).
    void readListFile(const QString &path);

private:
    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    PointerAccess m_pointer;
};

#pragma once

#include "core/PointerCode.h"

#include <QString>
#include <functional>

class Dialogs;
class FileSystem;
class PrintListModel;

// "Load List From Text File": every line of each chosen list file becomes
// one entry, in file order and in the order the files were chosen.
class ListFileLoader
{
public:
    // The pointer is the hourglass while the files are read, then the one it found.
    // keepAnswering is called between batches of a long list, so a window
    // can keep answering.
    ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                   PointerAccess pointer, std::function<void()> keepAnswering = {});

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
    std::function<void()> m_keepAnswering;
};

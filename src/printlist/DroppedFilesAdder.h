#pragma once

#include <QStringList>

class Dialogs;
class FileSystem;
class PrintList;

// Files and folders dropped on the list: a file is appended as handed
// over, a folder adds every file of its tree.
class DroppedFilesAdder
{
public:
    DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintList &list);

    void add(const QStringList &droppedPaths);

private:
    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintList &m_list;
};

#pragma once

#include <QStringList>

class Dialogs;
class FileSystem;
class PrintListModel;

// Files and folders dropped on the list: a file is appended as handed
// over, a folder adds every file of its tree.
class DroppedFilesAdder
{
public:
    DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list);

    void add(const QStringList &droppedPaths);

private:
    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
};

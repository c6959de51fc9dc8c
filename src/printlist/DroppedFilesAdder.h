#pragma once

#include <QStringList>
#include <functional>

class Dialogs;
class FileSystem;
class PrintListModel;

// Files and folders dropped on the list: a file is appended as handed
// over, a folder adds every file of its tree.
class DroppedFilesAdder
{
public:
    // keepAnswering is called now and then on a long walk, so a window can
    // keep answering.
    DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                      std::function<void()> keepAnswering = {});

    void add(const QStringList &droppedPaths);

private:
    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    std::function<void()> m_keepAnswering;
};

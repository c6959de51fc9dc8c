#pragma once

#include "core/PointerCode.h"
#include "printlist/ListFileText.h"

#include <QObject>
#include <QStringList>
#include <optional>

class Dialogs;
class FileSystem;
class PrintListModel;

// "Load List From Text File": every line of each chosen list file becomes
// one entry, in file order and in the order the files were chosen. A long
// list goes in slice by slice on the event loop, so the window keeps
// painting; finished() says when the last entry is in.
class ListFileLoader : public QObject
{
    Q_OBJECT
public:
    // The pointer is the hourglass while the files are read, then the one it found.
    ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                   PointerAccess pointer, QObject *parent = nullptr);

    void run();

    // Appends the entries of one list file: the first slice at once, the
    // rest of a long list from the event loop. Shows "File not found" when
    // the path does not exist; raises AppError when it cannot be read or is
    // not a regular file (a pipe or a device would never end).
    void readListFile(const QString &path);

signals:
    void finished();

private:
    void readNextFiles();
    // Appends the current file's entries for a moment; true once it is all in.
    bool appendSlice();
    void continueFile();
    void finish();

    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    PointerAccess m_pointer;
    QStringList m_paths;
    qsizetype m_nextPath = 0;
    int m_readStep = 118;
    std::optional<ListFileText> m_text;
    // The pointer found before the load, once the load has set its own.
    std::optional<int> m_foundPointer;
};

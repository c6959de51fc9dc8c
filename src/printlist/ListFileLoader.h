#pragma once

#include "core/ErrorLines.h"
#include "printlist/ListFileText.h"

#include <QObject>
#include <QStringList>
#include <functional>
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
    // Tells whether a load is going (true when it starts, false when it
    // ends): the window refuses list edits meanwhile.
    using Loading = std::function<void(bool going)>;

    ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list, Loading loading,
                   QObject *parent = nullptr);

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
    Loading m_loading;
    QStringList m_paths;
    qsizetype m_nextPath = 0;
    int m_readStep = ErrorLines::LoadListFiles::ReadOneFile;
    std::optional<ListFileText> m_text;
    // Between saying the load started and saying it ended.
    bool m_going = false;
};

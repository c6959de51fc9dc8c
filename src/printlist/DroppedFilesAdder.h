#pragma once

#include <QObject>
#include <QStringList>

class Dialogs;
class FileSystem;
class PrintListModel;

// Files and folders dropped on the list: a file is appended as handed
// over, a folder adds every file of its tree, in the order dropped; a long
// walk goes on from the event loop. finished() once all are in.
class DroppedFilesAdder : public QObject
{
    Q_OBJECT
public:
    DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                      QObject *parent = nullptr);

    void add(const QStringList &droppedPaths);

signals:
    void finished();

private:
    void addNext();

    Dialogs &m_dialogs;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    QStringList m_pending;
};

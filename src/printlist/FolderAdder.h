#pragma once

#include <QObject>
#include <functional>

class Dialogs;
class FileSystem;
class PrintListModel;
class SettingsStore;

// "Add All HTML Files In Folder": asks for an extension and a folder and
// appends every matching file of the folder tree, breadth first; a long
// walk goes on from the event loop. finished() once it is done.
class FolderAdder : public QObject
{
    Q_OBJECT
public:
    // Tells whether a walk is going (true when it starts, false when it
    // ends): the window refuses list edits meanwhile.
    using Loading = std::function<void(bool going)>;

    FolderAdder(Dialogs &dialogs, SettingsStore &settings, FileSystem &fileSystem,
                PrintListModel &list, Loading loading, QObject *parent = nullptr);

    void run();

signals:
    void finished();

private:
    Dialogs &m_dialogs;
    SettingsStore &m_settings;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    Loading m_loading;
};

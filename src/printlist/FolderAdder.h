#pragma once

#include "core/PointerCode.h"

#include <functional>

class Dialogs;
class FileSystem;
class PrintListModel;
class SettingsStore;

// "Add All HTML Files In Folder": asks for an extension and a folder and
// appends every matching file of the folder tree, breadth first.
class FolderAdder
{
public:
    // keepAnswering is called now and then on a long walk, so a window can
    // keep answering.
    FolderAdder(Dialogs &dialogs, SettingsStore &settings, FileSystem &fileSystem,
                PrintListModel &list, PointerAccess pointer,
                std::function<void()> keepAnswering = {});

    void run();

private:
    Dialogs &m_dialogs;
    SettingsStore &m_settings;
    FileSystem &m_fileSystem;
    PrintListModel &m_list;
    PointerAccess m_pointer;
    std::function<void()> m_keepAnswering;
};

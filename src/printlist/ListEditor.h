#pragma once

#include <functional>

class Dialogs;
class PrintListModel;

// "Move Up", "Move Down", "Clear List", the Delete key and double-click
// removal. None of them acts while the main window shows the hourglass.
class ListEditor
{
public:
    // focusList hands the keyboard back to the list after a move.
    ListEditor(Dialogs &dialogs, PrintListModel &list, std::function<bool()> busy,
               std::function<void()> focusList);

    void moveUp();
    void moveDown();
    void clear();
    // The Delete key and a double-click remove the selected entry.
    void removeSelected();

private:
    // The selected entry's position; raises AppError 91 when none is selected.
    int selectedPosition() const;

    Dialogs &m_dialogs;
    PrintListModel &m_list;
    std::function<bool()> m_busy;
    std::function<void()> m_focusList;
};

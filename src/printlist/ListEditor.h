#pragma once

#include <functional>

class Dialogs;
class PrintList;

// "Move Up", "Move Down", "Clear List", the Delete key and double-click
// removal. None of them acts while the main window shows the hourglass.
class ListEditor
{
public:
    ListEditor(Dialogs &dialogs, PrintList &list, std::function<bool()> busy);

    void moveUp();
    void moveDown();
    void clear();
    // The Delete key and a double-click remove the selected entry.
    void removeSelected();

private:
    // The selected entry's position; raises AppError 91 when none is selected.
    int selectedPosition() const;

    Dialogs &m_dialogs;
    PrintList &m_list;
    std::function<bool()> m_busy;
};

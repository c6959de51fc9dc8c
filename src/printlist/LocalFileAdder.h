#pragma once

class Dialogs;
class PrintListModel;

// "Add Local HTML File(s)": appends the full path of each file chosen in
// the open-file dialog.
class LocalFileAdder
{
public:
    LocalFileAdder(Dialogs &dialogs, PrintListModel &list);

    void run();

private:
    Dialogs &m_dialogs;
    PrintListModel &m_list;
};

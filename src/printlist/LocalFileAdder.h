#pragma once

class Dialogs;
class PrintList;

// "Add Local HTML File(s)": appends the full path of each file chosen in
// the open-file dialog.
class LocalFileAdder
{
public:
    LocalFileAdder(Dialogs &dialogs, PrintList &list);

    void run();

private:
    Dialogs &m_dialogs;
    PrintList &m_list;
};

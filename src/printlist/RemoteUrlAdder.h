#pragma once

class Dialogs;
class PrintList;

// "Add Remote URL": asks for one address and appends it exactly as typed.
class RemoteUrlAdder
{
public:
    RemoteUrlAdder(Dialogs &dialogs, PrintList &list);

    void run();

private:
    Dialogs &m_dialogs;
    PrintList &m_list;
};

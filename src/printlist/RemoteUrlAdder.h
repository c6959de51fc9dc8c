#pragma once

#include <QString>

class Dialogs;
class PrintListModel;

// "Add Remote URL": asks for one address and appends it exactly as typed.
class RemoteUrlAdder
{
public:
    RemoteUrlAdder(Dialogs &dialogs, PrintListModel &list);

    void run();

    // Appends an entry exactly as typed; an empty one adds nothing.
    void add(const QString &text);

private:
    Dialogs &m_dialogs;
    PrintListModel &m_list;
};

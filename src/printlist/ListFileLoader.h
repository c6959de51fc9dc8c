#pragma once

#include <QString>
#include <functional>

class Dialogs;
class PrintList;

// "Load List From Text File": every line of each chosen list file becomes
// one entry, in file order and in the order the files were chosen.
class ListFileLoader
{
public:
    ListFileLoader(Dialogs &dialogs, PrintList &list, std::function<void(int)> setPointerCode);

    void run();

    // Appends the entries of one list file. Shows "File not found" when the
    // path does not exist; raises AppError when it cannot be read.
    void ReadListFile(const QString &path);

private:
    Dialogs &m_dialogs;
    PrintList &m_list;
    std::function<void(int)> m_setPointerCode;
};

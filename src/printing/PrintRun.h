#pragma once

#include <QString>
#include <functional>

class Dialogs;
class DocumentPrinter;
class PrintList;
class Printers;
class QComboBox;
class QLineEdit;
class QProgressBar;
struct PauseLength;

// "Start Printing": makes the chosen printer the default, prints every
// entry in list order with progress and the pause after each, and closes
// with a message. A second press while a run is going is ignored.
class PrintRun
{
public:
    struct Controls
    {
        PrintList &list;
        QComboBox &printerCombo;
        QLineEdit &pauseField;
        QProgressBar &progressBar;
        std::function<void(int)> setPointerCode;
    };
    using SleepFunction = std::function<void(int milliseconds)>;

    PrintRun(Dialogs &dialogs, Printers &printers, DocumentPrinter &documentPrinter,
             SleepFunction sleep, Controls controls);

    void run();

    // The closing message: the plain one when every entry's job was
    // accepted, otherwise how many were.
    static QString doneText(int sent, int attempted);

private:
    void pauseAfterDocument(const PauseLength &pause);

    Dialogs &m_dialogs;
    Printers &m_printers;
    DocumentPrinter &m_documentPrinter;
    SleepFunction m_sleep;
    Controls m_controls;
    bool m_running = false;
};

#pragma once

#include <QStringList>
#include <functional>

class Dialogs;
class DocumentPrinter;
class Printers;
struct PauseLength;

// "Start Printing": makes the chosen printer the default, prints every
// entry in list order to that printer by name, with progress and the pause
// after each, and closes with a message. Without a pause the next entries
// load while one prints. A printer that is gone at the start, or goes
// during the run, gets nothing and nothing goes elsewhere. A second press
// while a run is going is ignored.
class PrintRun
{
public:
    // What the run reads from the window and shows in it.
    struct Window
    {
        std::function<int()> entryCount;
        // The text of the entry at a 1-based position.
        std::function<QString(int position)> entryText;
        std::function<QString()> printerName;
        std::function<QString()> pauseText;
        // The progress bar's value (0 to 100) and its text.
        std::function<void(int percent)> setProgressValue;
        std::function<void(const QString &text)> setProgressText;
        std::function<void(int code)> setPointerCode;
    };
    using SleepFunction = std::function<void(int milliseconds)>;

    PrintRun(Dialogs &dialogs, Printers &printers, DocumentPrinter &documentPrinter,
             SleepFunction sleep, Window window);

    void run();

    // The closing message: the plain one when every entry's job was
    // accepted, otherwise how many were.
    static QString doneText(int sent, int attempted);
    static QString printerGoneText(const QString &printer);

private:
    // The entries that load while this one prints.
    QStringList comingNext(int position, int endBound) const;
    void pauseAfterDocument(const PauseLength &pause);

    Dialogs &m_dialogs;
    Printers &m_printers;
    DocumentPrinter &m_documentPrinter;
    SleepFunction m_sleep;
    Window m_window;
    bool m_running = false;
};

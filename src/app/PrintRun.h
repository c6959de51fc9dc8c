#pragma once

#include "printing/PrintSession.h"

#include <QObject>
#include <functional>

class Dialogs;
class RenderEngine;
class Printers;

// "Start Printing": checks that the run can go, makes the chosen printer
// the default, prints every entry in list order to that printer by name
// through a print session, and shows its progress, a report for each job
// that failed, the closing message and, in the list, a mark on each entry
// that did not print as itself. A printer that is gone at the
// start, or goes during the run, gets nothing and nothing goes elsewhere. A
// run may be stopped: it ends after the document at work.
class PrintRun : public QObject
{
    Q_OBJECT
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
        // Where the run is ("3 of 26"), for the window's title; empty after it.
        std::function<void(const QString &count)> showCount;
        // A run is going, from the printer check's answer to the closing message.
        std::function<void(bool going)> setRunGoing;
        // Marks the entry at a position, if it still holds that text, with
        // why it did not print as itself.
        std::function<void(int position, const QString &text, const QString &reason)> markProblem;
    };

    PrintRun(Dialogs &dialogs, Printers &printers, RenderEngine &engine, Window window,
             QObject *parent = nullptr);

    void start();
    // Ends the run after the document at work; entries not reached stay unmarked.
    void stop();
    // Ends a run at once, as the window closes.
    void cancel();
    // A run is going, or the printer is being checked for one.
    bool isRunning() const { return m_checking || m_session.isRunning(); }
    // How the pauses between documents are waited; a timer by default.
    void setWaiter(PrintSession::Waiter waiter) { m_session.setWaiter(std::move(waiter)); }

    // Entries whose document does not load are left out instead of printed as an error page.
    void setSkipUnloaded(bool skip) { m_skipUnloaded = skip; }

    // The closing message: the plain one when every entry printed as
    // itself, otherwise how many did.
    static QString doneText(int printed, int attempted);
    // The closing message of a run stopped before its end.
    static QString stoppedText(int printed, int total);
    // The progress bar's text while an entry prints: "3 of 26 — report.html".
    static QString progressText(int position, int total, const QString &entryText);
    // Why an entry did not print as itself, for a person; empty when it did.
    static QString problemOf(const PrintSession::EntryResult &result);
    static QString printerGoneText(const QString &printer);

private:
    void startRun(const QString &printer, PrintSession::PrinterCheck check);
    void showEntryStarted(int position);
    void entryDone(const PrintSession::EntryResult &result);
    void reportOverflow();
    void close();

    Dialogs &m_dialogs;
    Window m_window;
    PrintSession m_session;
    bool m_checking = false;
    bool m_stopped = false;
    bool m_skipUnloaded = false;
    // What did not print as itself in this run, marked in the list at its end.
    struct Mark
    {
        int position;
        QString text;
        QString reason;
    };
    QList<Mark> m_marks;
    // Counts cancellations, so an answer that comes after one is let go.
    quint64 m_generation = 0;
};

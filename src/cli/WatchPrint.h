#pragma once

#include "cli/PrintCommand.h"
#include "printlist/HotFolder.h"

#include <QList>
#include <QStringList>

// Prints the files put into a folder as they come, until a stop signal:
// each file once, however many watchers share the folder. Each file's row
// goes to the report (the folder's report.jsonl unless --report names
// another) and the file on to printed/ or failed/. A stop signal finishes
// the documents at work, hands the other claimed files back and ends with
// status 0; a second one ends at once. A printer that goes away ends the
// watcher with status 3, the files left in the folder for it.
class WatchPrint : public PrintCommand
{
    Q_OBJECT
public:
    WatchPrint(const PrintOptions &options, CupsPrinters &printers);

protected:
    QString prepare() override;
    void begin() override;
    void stopSoon() override;
    void stopNow() override;

private:
    void fileFinished(const PrintSession::EntryResult &result);
    // The session has ended; a printer check still out decides where its files go.
    void watchEnded();
    void takeClaim(const QString &claimedPath);
    void askForMore();
    void printerChecked(PrintSession::PrinterCheck check);
    // Writes the entry's row and moves its file on.
    void record(const PrintSession::EntryResult &result);

    HotFolder m_folder;
    // Every file claimed, in order: a file's position is its place here.
    QStringList m_claimed;
    int m_finished = 0;
    // Results whose job was refused, held while the printer is asked about.
    QList<PrintSession::EntryResult> m_refused;
    bool m_ending = false;
    // AllPrinted, or NoPrinter once the printer is found gone: the files wait in the folder.
    Status m_status = AllPrinted;
};

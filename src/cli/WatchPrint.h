#pragma once

#include "cli/PrintOptions.h"
#include "cli/ReportRows.h"
#include "cli/RunReport.h"
#include "printing/PrintSession.h"
#include "printlist/HotFolder.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>

class CupsPrinters;
class DocumentPrinter;
class StopSignals;

// Prints the files put into a folder as they come, until a stop signal:
// each file once, however many watchers share the folder. Each file's row
// goes to the report (the folder's report.jsonl unless --report names
// another) and the file on to printed/ or failed/. A stop signal finishes
// the documents at work, hands the other claimed files back and ends with
// status 0; a second one ends at once. A printer that goes away ends the
// watcher with status 3, the files left in the folder for it.
class WatchPrint : public QObject
{
    Q_OBJECT
public:
    WatchPrint(const PrintOptions &options, CupsPrinters &printers);
    ~WatchPrint() override;

    // Starts watching and returns; finished() follows a stop signal.
    void start();

signals:
    void finished(int status);

private:
    void startWatching();
    void takeClaim(const QString &claimedPath);
    void askForMore();
    QString writePdf(const PrintSession::EntryResult &result);
    void recordResult(const PrintSession::EntryResult &result);
    void printerChecked(PrintSession::PrinterCheck check);
    // Writes the entry's row and moves its file on.
    void record(const PrintSession::EntryResult &result);
    void onStopSignal(int count);
    void end();
    void say(const QString &text) const;

    const PrintOptions &m_options;
    CupsPrinters &m_printers;
    ReportRows m_rows;
    RunReport m_report;
    QString m_reportFile;
    bool m_reportFailed = false;
    HotFolder m_folder;
    std::unique_ptr<DocumentPrinter> m_engine;
    std::unique_ptr<PrintSession> m_session;
    std::unique_ptr<StopSignals> m_stopSignals;
    // Every file claimed, in order: a file's position is its place here.
    QStringList m_claimed;
    int m_finished = 0;
    // Where each position's PDF was written.
    QHash<int, QString> m_pdfs;
    // Results whose job was refused, held while the printer is asked about.
    QList<PrintSession::EntryResult> m_refused;
    bool m_stopping = false;
    bool m_ending = false;
    // 0, or 3 once the printer is found gone: the files wait in the folder.
    static constexpr int NoPrinter = 3;
    int m_status = 0;
};

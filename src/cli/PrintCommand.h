#pragma once

#include "cli/PdfFolder.h"
#include "cli/PrintOptions.h"
#include "cli/ReportRow.h"
#include "cli/RunReport.h"
#include "printing/PrintSession.h"

#include <QHash>
#include <QObject>
#include <memory>

class CupsPrinters;
class DocumentPrinter;
class StopSignals;

// What both ways of running quillmoor-print share: the engine and the print
// session set up as the command line asks, the printer checked, PDF files
// written, the report, stop signals and the exit status. A run of entries
// and a watched folder add only what differs.
class PrintCommand : public QObject
{
    Q_OBJECT
public:
    enum Status {
        AllPrinted = 0,
        SomeNotPrinted = 1,
        BadCommandLine = 2,
        NoPrinter = 3,
        Interrupted = 130,
    };

    PrintCommand(const PrintOptions &options, CupsPrinters &printers, PdfFolder::Naming pdfNaming);
    ~PrintCommand() override;

    // Starts and returns; finished() follows.
    void start();

signals:
    void finished(int status);

protected:
    // Before the browser starts; a problem it names ends the program as a
    // bad command line.
    virtual QString prepare() { return QString(); }
    // The engine is up, the printer ready (or not needed), stop signals
    // heard: the mode starts its run, hearing the session's signals.
    virtual void begin() = 0;
    // The first stop signal: the run ends after the documents at work.
    virtual void stopSoon() = 0;
    // The second: the last things to do before the program ends at once.
    virtual void stopNow() = 0;

    // Starts the session's run, with each PDF written first when asked.
    void startSession(PrintSession::Run run);
    // Ends the run after the documents at work.
    void stopAfterWork();
    bool stopping() const { return m_stopping; }
    // The report row of a finished entry, with its PDF if one was written.
    ReportRow rowOf(const PrintSession::EntryResult &result);
    // Forgets the PDF written for a position, as its file goes back.
    void forgetPdf(int position) { m_pdfs.remove(position); }
    // Writes a row into the report, if one is open. Returns false when the
    // report fails at this row; after that no rows are written.
    bool writeRow(const ReportRow &row);
    void say(const QString &text) const;
    void end(Status status) { emit finished(status); }

    const PrintOptions &m_options;
    CupsPrinters &m_printers;
    RunReport m_report;
    QString m_reportFile;
    bool m_reportFailed = false;
    std::unique_ptr<DocumentPrinter> m_engine;
    std::unique_ptr<PrintSession> m_session;

private:
    void printerReady();
    void onStopSignal(int count);

    std::unique_ptr<StopSignals> m_stopSignals;
    PdfFolder m_pdfFolder;
    // Where each position's PDF was written.
    QHash<int, QString> m_pdfs;
    bool m_stopping = false;
};

// What a printer check found, for the user; empty when the printer is ready.
QString printerProblem(PrintSession::PrinterCheck check, const QString &printer);

#pragma once

#include "cli/PrintOptions.h"
#include "cli/ReportRows.h"
#include "cli/RunReport.h"
#include "printing/PrintSession.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

class CupsPrinters;
class DocumentPrinter;
class StopSignals;

// Prints the entries of a command line through the print session the
// window uses, reports each entry's outcome as soon as it is known and
// ends with the program's exit status. A stop signal ends the run after the
// documents at work; a second one ends it at once.
class BatchPrint : public QObject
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

    // How long --wait follows the jobs at most.
    static constexpr int WaitLimitSeconds = 600;

    BatchPrint(const PrintOptions &options, CupsPrinters &printers);
    ~BatchPrint() override;

    // Starts the run and returns; finished() follows.
    void start();

    // "NNNN-name.pdf": the entry's position and the last part of its path
    // or address, with only letters, digits, ".", "_" and "-" kept.
    static QString pdfFileName(int position, const QString &entry);

signals:
    void finished(int status);

private:
    struct Entry
    {
        QJsonObject report;
        int jobId = 0;
    };

    void startPrinting();
    void recordResult(const PrintSession::EntryResult &result);
    void endPrinting();
    void pollJobs();
    QList<int> openJobs() const;
    void conclude();
    void record(Entry entry);
    void recordNotPrinted(int from, const QString &firstOutcome);
    QString pdfPath(int position, const QString &entry) const;
    QString writePdf(int position, const QString &entry, const QByteArray &pdf);
    void onStopSignal(int count);
    void showProgress(const QString &entry, const QString &outcome);
    void showSummary();
    void say(const QString &text) const;

    const PrintOptions &m_options;
    CupsPrinters &m_printers;
    RunReport m_report;
    ReportRows m_rows;
    bool m_reportFailed = false;
    // The 1-based positions this run prints: all, or those a resumed report
    // does not show printed.
    QList<int> m_todo;
    // How many of m_todo have an outcome.
    int m_finished = 0;
    QList<Entry> m_entries;
    int m_printed = 0;
    int m_skipped = 0;
    int m_printedNotAsAsked = 0;
    int m_failed = 0;
    int m_stopped = 0;
    int m_notStarted = 0;
    bool m_stopping = false;
    bool m_terminal = false;
    std::unique_ptr<StopSignals> m_stopSignals;
    std::unique_ptr<DocumentPrinter> m_engine;
    std::unique_ptr<PrintSession> m_session;
    // --wait: the jobs' states are asked for in turn until all are final.
    QTimer m_jobPoll;
    QTimer m_jobLimit;
    bool m_askingJobs = false;
    bool m_concluded = false;
};

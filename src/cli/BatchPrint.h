#pragma once

#include "cli/PrintOptions.h"
#include "cli/RunReport.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class CupsPrinters;
class DocumentPrinter;

// Prints the entries of a command line one after the other through the
// print engine the window uses, reports each entry's outcome as soon as it
// is known and returns the program's exit status. A stop signal ends the
// run after the current document; a second one ends it at once.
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

    int run();

    // "NNNN-name.pdf": the entry's position and the last part of its path
    // or address, with only letters, digits, ".", "_" and "-" kept.
    static QString pdfFileName(int position, const QString &entry);

    // The number of pages of a PDF the engine made.
    static int pageCount(const QByteArray &pdf);

private:
    struct Entry
    {
        QJsonObject report;
        int jobId = 0;
    };

    QString checkPrinter();
    // Prints the entry m_todo[next] while the ones after it load.
    Entry printEntry(DocumentPrinter &engine, int next);
    QJsonObject rowFor(int position, const QString &outcome) const;
    void record(Entry entry);
    void recordNotPrinted(int from, const QString &firstOutcome);
    QString writePdf(int position, const QString &entry, const QByteArray &pdf);
    void onStopSignal(int count);
    void waitForJobs();
    void showProgress(const QString &entry, const QString &outcome);
    void showSummary();
    void say(const QString &text) const;

    const PrintOptions &m_options;
    CupsPrinters &m_printers;
    RunReport m_report;
    bool m_reportFailed = false;
    // The 1-based positions this run prints: all, or those a resumed report
    // does not show printed.
    QList<int> m_todo;
    // How many of m_todo have an outcome.
    int m_finished = 0;
    QList<Entry> m_entries;
    int m_printed = 0;
    int m_skipped = 0;
    int m_failed = 0;
    int m_stopped = 0;
    int m_notStarted = 0;
    bool m_stopping = false;
    bool m_terminal = false;
};

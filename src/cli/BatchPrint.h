#pragma once

#include "cli/PrintOptions.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>

class CupsPrinters;
class DocumentPrinter;

// Prints the entries of a command line one after the other through the
// print engine the window uses, reports each entry's outcome and returns
// the program's exit status.
class BatchPrint
{
public:
    enum Status {
        AllPrinted = 0,
        SomeNotPrinted = 1,
        NoPrinter = 3,
        Interrupted = 130,
    };

    // How long --wait follows the jobs at most.
    static constexpr int WaitLimitSeconds = 600;

    BatchPrint(const PrintOptions &options, CupsPrinters &printers);

    int run();

    // Asks a running batch to stop after the entry it is printing (Ctrl+C).
    static void requestStop();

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
        bool printed = false;
    };

    QString checkPrinter();
    // Prints the entry at a 1-based position while the next ones load.
    Entry printEntry(DocumentPrinter &engine, int position);
    QString writePdf(int position, const QString &entry, const QByteArray &pdf);
    void waitForJobs();
    bool writeReport();
    void showProgress(int done, const QString &entry, const QString &outcome);

    const PrintOptions &m_options;
    CupsPrinters &m_printers;
    QList<Entry> m_entries;
    int m_printed = 0;
    int m_skipped = 0;
    int m_failed = 0;
    bool m_terminal = false;
};

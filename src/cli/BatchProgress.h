#pragma once

#include "cli/ReportRow.h"

#include <QString>

// The progress of a run on standard error: on a terminal one bar that is
// redrawn, elsewhere one line per entry; then the summary of the counts.
class BatchProgress
{
public:
    // total: the entries this run prints.
    BatchProgress(bool quiet, bool printing, int total);

    // Counts the entry's row and shows where the run is.
    void count(const ReportRow &row);
    // Ends the bar's line, so what follows starts on one of its own.
    void endLine() const;
    // "3 printed, 1 skipped, 0 failed, ..." with the entries printed by an
    // earlier run and those the folder scan left out.
    QString summary(qsizetype printedBefore, qsizetype leftOut) const;

    int printed() const { return m_printed; }
    int printedNotAsAsked() const { return m_printedNotAsAsked; }

private:
    void show(const QString &entry, const QString &outcome) const;

    bool m_quiet;
    bool m_printing;
    bool m_terminal;
    int m_total;
    int m_finished = 0;
    int m_printed = 0;
    int m_printedNotAsAsked = 0;
    int m_skipped = 0;
    int m_failed = 0;
    int m_stopped = 0;
    int m_notStarted = 0;
};

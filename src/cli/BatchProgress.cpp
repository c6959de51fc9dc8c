/*
 * Counts each entry's row by its verdict and shows the run on standard error. It draws a bar
 * redrawn in place when standard error is a terminal, and writes one line per entry otherwise. At
 * the end, summary joins the counts, naming the optional ones only when they are above zero.
 */
#include "cli/BatchProgress.h"

#include "core/ShownText.h"

#include <QStringList>

#include <cstdio>
#include <unistd.h>

// Whether standard error is a terminal is checked once, at construction.
BatchProgress::BatchProgress(bool quiet, bool printing, int total)
    : m_quiet(quiet), m_printing(printing), m_terminal(::isatty(STDERR_FILENO) == 1), m_total(total)
{}

void BatchProgress::count(const ReportRow &row)
{
    ++m_finished;
    switch (row.verdict) {
    // Written, for PDF output, counts as printed like Printed.
    case ReportRow::Verdict::Printed:
    case ReportRow::Verdict::Written:
        ++m_printed;
        if (row.printedNotAsAsked())
            ++m_printedNotAsAsked;
        break;
    case ReportRow::Verdict::Skipped:
        ++m_skipped;
        break;
    case ReportRow::Verdict::Stopped:
        ++m_stopped;
        break;
    case ReportRow::Verdict::NotStarted:
        ++m_notStarted;
        break;
    case ReportRow::Verdict::Failed:
        ++m_failed;
        break;
    }
    show(row.entry, row.outcomeText());
}

void BatchProgress::show(const QString &entryText, const QString &outcome) const
{
    if (m_quiet)
        return;
    const QString entry = ShownText::forTerminal(entryText);
    if (!m_terminal) {
        std::fprintf(stderr, "%d/%d %s: %s\n", m_finished, m_total, qPrintable(outcome),
                     qPrintable(entry));
        return;
    }
    const int width = 30;
    // 3 finished of 12 fill 3 * 30 / 12 = 7 of the 30 cells; a total of 0 shows a full bar.
    const int filled = m_total > 0 ? m_finished * width / m_total : width;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, '.');
    // A name over 40 characters keeps its last 37 after "...", so it fits the 40-wide field that
    // clears the previous name.
    const QString shown = entry.size() > 40 ? QLatin1String("...") + entry.right(37) : entry;
    // The leading \r redraws over the same line, and the flush shows it although no newline ends
    // it.
    std::fprintf(stderr, "\r[%s] %d/%d printed %d skipped %d failed %d  %-40s", qPrintable(bar),
                 m_finished, m_total, m_printed, m_skipped, m_failed, qPrintable(shown));
    std::fflush(stderr);
}

void BatchProgress::endLine() const
{
    if (m_terminal && !m_quiet)
        std::fputc('\n', stderr);
}

QString BatchProgress::summary(qsizetype printedBefore, qsizetype leftOut) const
{
    QStringList counts = {QStringLiteral("%1 %2").arg(m_printed).arg(
                              m_printing ? QStringLiteral("printed") : QStringLiteral("written")),
                          QStringLiteral("%1 skipped").arg(m_skipped),
                          QStringLiteral("%1 failed").arg(m_failed)};
    if (m_stopped > 0)
        counts << QStringLiteral("%1 stopped").arg(m_stopped);
    if (m_notStarted > 0)
        counts << QStringLiteral("%1 not started").arg(m_notStarted);
    if (printedBefore > 0)
        counts << QStringLiteral("%1 printed before").arg(printedBefore);
    if (leftOut > 0)
        counts << QStringLiteral("%1 left out by the folder scan").arg(leftOut);
    return counts.join(QLatin1String(", "));
}

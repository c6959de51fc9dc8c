#pragma once

#include "cli/BatchProgress.h"
#include "cli/JobFollower.h"
#include "cli/PrintCommand.h"

#include <QList>
#include <optional>

// Prints the entries of a command line through the print session the
// window uses, reports each entry's outcome as soon as it is known and
// ends with the program's exit status. A stop signal ends the run after the
// documents at work; a second one ends it at once.
class BatchPrint : public PrintCommand
{
    Q_OBJECT
public:
    BatchPrint(const PrintOptions &options, CupsPrinters &printers);

protected:
    void begin() override;
    void stopSoon() override;
    void stopNow() override;

private:
    // Every entry has its row: the jobs are followed, or the run ends.
    void allRecorded();
    void followJobs();
    void conclude();
    void record(ReportRow row);
    void recordNotPrinted(ReportRow::Verdict firstVerdict);
    void showSummary() const;

    // The 1-based positions this run prints: all, or those a resumed report
    // does not show printed.
    QList<int> m_todo;
    // How many of m_todo have an outcome.
    int m_finished = 0;
    std::optional<BatchProgress> m_progress;
    // With --wait-jobs: the rows, kept to follow their jobs to the end.
    QList<ReportRow> m_rows;
    JobFollower m_jobs;
    bool m_concluded = false;
};

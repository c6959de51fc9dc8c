/*
 * Runs a command-line print job. begin opens the optional report and keeps the positions a resumed
 * report does not show done. It then starts the session over those positions, and each finished
 * entry becomes a row written to the report and counted by the progress. When the session
 * finishes, entries left without an outcome get rows. Then either the jobs are followed, with
 * JobFollower's done signal leading to conclude, or conclude runs at once; conclude settles the
 * exit status a single time.
 */
#include "cli/BatchPrint.h"

#include "cli/EngineSetup.h"

#include <cstdio>

BatchPrint::BatchPrint(const PrintOptions &options, CupsPrinters &printers)
    : PrintCommand(options, printers, PdfFolder::Naming::ByPosition), m_jobs(printers)
{
    connect(&m_jobs, &JobFollower::done, this, &BatchPrint::conclude);
}

void BatchPrint::begin()
{
    m_reportFile = m_options.reportFile;
    if (!m_reportFile.isEmpty()) {
        // A report that cannot be opened ends the program with BadCommandLine before anything
        // prints.
        const QString problem = m_report.open(m_reportFile, m_options.resume);
        if (!problem.isEmpty()) {
            say(problem);
            end(BadCommandLine);
            return;
        }
    }
    if (!m_options.quiet) {
        for (const QString &leftOut : m_options.leftOut)
            say(QStringLiteral("left out ") + leftOut);
    }
    for (int position = 1; position <= m_options.entries.size(); ++position) {
        if (!m_report.shownDone(position, m_options.entries.at(position - 1)))
            m_todo.append(position);
    }
    m_progress.emplace(m_options.quiet, m_options.printing, int(m_todo.size()));
    // With nothing left to print no session starts; conclude then sees 0 printed of 0 and ends
    // with AllPrinted.
    if (m_todo.isEmpty()) {
        allRecorded();
        return;
    }
    connect(m_session.get(), &PrintSession::entryFinished, this,
            [this](const PrintSession::EntryResult &result) { record(rowOf(result)); });
    connect(m_session.get(), &PrintSession::finished, this, &BatchPrint::allRecorded);
    PrintSession::Run run =
        runFor(m_options, {[this] { return int(m_options.entries.size()); },
                           [this](int position) { return m_options.entries.at(position - 1); }});
    // The entry source covers the whole list, but only the positions in m_todo are printed.
    run.positions = m_todo;
    startSession(std::move(run));
}

void BatchPrint::allRecorded()
{
    recordNotPrinted(ReportRow::Verdict::NotStarted);
    m_progress->endLine();
    if (m_options.waitJobs && !stopping())
        followJobs();
    else
        conclude();
}

void BatchPrint::followJobs()
{
    QList<int> jobIds;
    for (const ReportRow &row : std::as_const(m_rows)) {
        // Only rows with a positive job id are followed.
        if (row.jobId > 0)
            jobIds.append(row.jobId);
    }
    m_jobs.follow(jobIds);
}

void BatchPrint::conclude()
{
    // conclude can be reached from allRecorded, stopSoon and the follower's done signal;
    // std::exchange lets only the first call act.
    if (std::exchange(m_concluded, true))
        return;
    bool jobsDone = true;
    if (m_options.waitJobs && !stopping()) {
        for (ReportRow &row : m_rows) {
            if (row.jobId == 0)
                continue;
            row.jobState = m_jobs.stateOf(row.jobId);
            // One job not in the Completed state is enough to make jobsDone false.
            jobsDone = jobsDone && row.jobState == JobState::Completed;
            if (!m_options.quiet)
                std::fprintf(stderr, "job %d: %s\n", row.jobId,
                             qPrintable(jobStateName(*row.jobState)));
        }
        // The report is written again so its rows hold the job states; one write failure is
        // reported only once.
        if (m_report.isOpen() && !m_reportFailed && !m_report.rewrite(m_rows)) {
            m_reportFailed = true;
            say(QStringLiteral("cannot write the report ") + m_reportFile);
        }
    }
    showSummary();
    // Report failure comes first, then interruption. AllPrinted needs every position in m_todo
    // printed, none printed other than as asked, and every followed job completed: 5 of 5 printed
    // with one job not completed ends as SomeNotPrinted.
    if (m_reportFailed)
        end(SomeNotPrinted);
    else if (stopping())
        end(Interrupted);
    else
        end(m_progress->printed() == m_todo.size() && m_progress->printedNotAsAsked() == 0 &&
                    jobsDone
                ? AllPrinted
                : SomeNotPrinted);
}

void BatchPrint::stopSoon()
{
    say(QStringLiteral("stopping after the current document; "
                       "press Ctrl+C again to stop at once"));
    // Jobs being followed are left to the print service.
    if (m_finished == m_todo.size() && m_options.waitJobs)
        conclude();
}

void BatchPrint::stopNow()
{
    // The document being printed is given up: every entry still open gets
    // its row, and the program ends here, from inside whatever it waits for.
    recordNotPrinted(ReportRow::Verdict::Stopped);
    // A stop can come before begin has made the progress.
    if (m_progress)
        m_progress->endLine();
    showSummary();
}

void BatchPrint::recordNotPrinted(ReportRow::Verdict firstVerdict)
{
    // The first entry without an outcome gets firstVerdict and the rest NotStarted: with m_todo
    // [2, 5, 9] and one finished, 5 gets firstVerdict and 9 NotStarted.
    const int from = m_finished;
    for (int next = from; next < m_todo.size(); ++next) {
        const int position = m_todo.at(next);
        record(ReportRow::notReached(position, m_options.entries.at(position - 1),
                                     next == from ? firstVerdict : ReportRow::Verdict::NotStarted));
    }
}

void BatchPrint::record(ReportRow row)
{
    // The row is still counted after a failed write, so m_finished stays in step with the rows
    // made.
    if (!writeRow(row)) {
        // Printing on without a record would print again on a resume.
        stopAfterWork();
        say(QStringLiteral("cannot write the report %1: stopping").arg(m_reportFile));
    }
    ++m_finished;
    m_progress->count(row);
    // Kept only to follow the jobs to their end: a long list is not held in memory.
    if (m_options.waitJobs)
        m_rows.append(std::move(row));
}

void BatchPrint::showSummary() const
{
    if (m_options.quiet || !m_progress)
        return;
    // Entries missing from m_todo are those a resumed report showed done.
    say(m_progress->summary(m_options.entries.size() - m_todo.size(), m_options.leftOut.size()));
}

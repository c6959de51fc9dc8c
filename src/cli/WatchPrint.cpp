#include "cli/WatchPrint.h"

#include "cli/EngineSetup.h"
#include "printing/DocumentPrinter.h"

#include <QDir>

#include <chrono>

WatchPrint::WatchPrint(const PrintOptions &options, CupsPrinters &printers)
    : PrintCommand(options, printers, PdfFolder::Naming::AfterFile),
      m_folder(options.watchFolder, options.extensions)
{
    m_folder.setClaimLimit(std::chrono::seconds(options.claimLimitSeconds));
    m_folder.setQuietTime(std::chrono::milliseconds(options.settleFilesMilliseconds));
    connect(&m_folder, &HotFolder::claimed, this, &WatchPrint::takeClaim);
    connect(&m_folder, &HotFolder::problem, this, &WatchPrint::say);
}

QString WatchPrint::prepare()
{
    m_reportFile = m_options.reportFile.isEmpty()
                       ? QDir(m_options.watchFolder).filePath(QStringLiteral("report.jsonl"))
                       : m_options.reportFile;
    m_folder.keepOut(m_reportFile);
    // A file is printed from where it is claimed, under the name it was put there with.
    m_engine->setEntrySource(
        [this](const QString &placedPath) { return m_folder.claimedPath(placedPath); });
    // Rows are added to those of earlier and other watchers.
    return m_report.openForAdding(m_reportFile);
}

void WatchPrint::begin()
{
    const QString problem = m_folder.start();
    if (!problem.isEmpty()) {
        say(problem);
        end(BadCommandLine);
        return;
    }
    PrintSession::Run run =
        runFor(m_options, {[this] { return int(m_claimed.size()); },
                           [this](int position) { return m_claimed.at(position - 1); }});
    run.open = true;
    connect(m_session.get(), &PrintSession::entryFinished, this, &WatchPrint::fileFinished);
    connect(m_session.get(), &PrintSession::finished, this, &WatchPrint::watchEnded);
    startSession(std::move(run));
    if (!m_options.quiet)
        say(QStringLiteral("watching ") + QDir(m_options.watchFolder).absolutePath());
    askForMore();
}

void WatchPrint::askForMore()
{
    // As many as the engine works on at once, and one more: the other
    // watchers of the folder get their share.
    const int atWork = int(m_claimed.size()) - m_finished;
    m_folder.setWanted(stopping() ? 0 : m_engine->pagesInFlight() + 1 - atWork);
}

void WatchPrint::takeClaim(const QString &claimedPath)
{
    m_claimed.append(claimedPath);
    m_session->addPositions({int(m_claimed.size())});
}

void WatchPrint::fileFinished(const PrintSession::EntryResult &result)
{
    ++m_finished;
    const bool refused = m_options.printing && !result.skipped && !result.pdf.isEmpty() &&
                         result.keptBack.isEmpty() && !result.outcome.jobAccepted();
    if (!refused) {
        record(result);
        askForMore();
        return;
    }
    // A printer that is gone would fail every file: they wait for it instead.
    m_refused.append(result);
    if (m_refused.size() == 1)
        m_session->checkPrinter(
            m_options.printer, [this](PrintSession::PrinterCheck check) { printerChecked(check); });
}

void WatchPrint::printerChecked(PrintSession::PrinterCheck check)
{
    const QList<PrintSession::EntryResult> refused = std::exchange(m_refused, {});
    if (check == PrintSession::PrinterCheck::Ready) {
        for (const PrintSession::EntryResult &result : refused)
            record(result);
        askForMore();
    } else {
        for (const PrintSession::EntryResult &result : refused) {
            forgetPdf(result.position);
            m_folder.handBack(result.entryText);
        }
        if (m_status != NoPrinter)
            say(printerProblem(check, m_options.printer) + QStringLiteral("; the files stay in ") +
                m_folder.folder());
        m_status = NoPrinter;
        if (!stopping()) {
            stopAfterWork();
            askForMore();
        }
    }
    if (m_ending && m_refused.isEmpty())
        watchEnded();
}

void WatchPrint::record(const PrintSession::EntryResult &result)
{
    ReportRow row = rowOf(result);
    QString problem;
    row.movedTo = m_folder.finish(result.entryText, row.printed(), &problem);
    if (row.movedTo.isEmpty()) {
        row.moveProblem = problem;
        say(QStringLiteral("cannot move %1 on: %2; it stays where it is and is not printed again")
                .arg(result.entryText, problem));
    }
    if (!writeRow(row))
        say(QStringLiteral("cannot write the report ") + m_reportFile);
    if (!m_options.quiet)
        say(row.outcomeText() + QStringLiteral(": ") + row.entry);
}

void WatchPrint::stopSoon()
{
    askForMore();
    if (!m_options.quiet)
        say(QStringLiteral("stopping after the documents at work"));
}

void WatchPrint::stopNow()
{
    // Claimed files not finished go back for the next watcher.
    m_folder.stop();
}

void WatchPrint::watchEnded()
{
    m_ending = true;
    if (!m_refused.isEmpty())
        return;
    m_folder.stop();
    end(m_status);
}

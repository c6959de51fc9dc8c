/*
 * Drives one print run for the main window through a PrintSession. start counts the entries and
 * asks the session to check the printer. Once the answer comes back, the run either shows why it
 * cannot print or starts with callbacks that read the list and the pause from the window. While
 * the run goes, each started entry moves the progress display, and each finished entry may add a
 * mark and an error report. The session's finished signal closes the run, placing the marks and
 * telling how many documents printed; m_generation lets cancel drop a printer check that answers
 * late.
 */
#include "app/PrintRun.h"

#include "app/PointerCode.h"
#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/ErrorReport.h"
#include "core/GuardedRoutine.h"
#include "core/ShownText.h"
#include "platform/Printers.h"

#include <QFileInfo>
#include <QUrl>

PrintRun::PrintRun(Dialogs &dialogs, Printers &printers, RenderEngine &engine, Window window,
                   QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_window(std::move(window)), m_session(printers, engine)
{
    // Each session signal has one handler here; close is reached only through finished.
    connect(&m_session, &PrintSession::entryStarted, this, &PrintRun::showEntryStarted);
    connect(&m_session, &PrintSession::entryFinished, this, &PrintRun::entryDone);
    connect(&m_session, &PrintSession::pauseOverflowed, this, &PrintRun::reportOverflow);
    connect(&m_session, &PrintSession::finished, this, &PrintRun::close);
}

void PrintRun::start()
{
    if (isRunning())
        return;
    GuardedRoutine guard(m_dialogs, ErrorLocation::startPrinting());
    const int count = guard.value<int>(
        ErrorLines::StartPrinting::CountEntries, [&] { return m_window.entryCount(); }, 0);
    // An empty list only gets a message; no printer check is made.
    if (count == 0) {
        guard.step(ErrorLines::StartPrinting::NoEntries, [&] {
            m_dialogs.messageBox(QStringLiteral("No files added."), QString(), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::None);
        });
        return;
    }
    // The run goes to the printer the window shows, or to none: never to
    // whichever printer is the default when the shown one has gone.
    const auto printer = guard.value<QString>(
        ErrorLines::StartPrinting::ChosenPrinter, [&] { return m_window.printerName(); },
        QString());
    // The window goes on answering while the print service is asked.
    m_checking = true;
    // prepareRun answers through the callback, possibly later; until then m_checking shows that a
    // check is pending.
    m_session.prepareRun(
        printer, true,
        [this, printer, generation = m_generation](PrintSession::PrinterCheck check) {
            // cancel raises m_generation, so a callback captured before it sees a different number
            // and is dropped without starting anything.
            if (generation != m_generation)
                return; // the window closed meanwhile
            m_checking = false;
            startRun(printer, check);
        });
}

void PrintRun::startRun(const QString &printer, PrintSession::PrinterCheck check)
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::startPrinting());
    QString refusal;
    // An unreachable service and a missing printer are reported on the NoPrintService line; a gone
    // or unchosen printer is reported on PrinterRefused.
    int refusalLine = ErrorLines::StartPrinting::NoPrintService;
    switch (check) {
    case PrintSession::PrinterCheck::ServiceUnreachable:
        refusal = QStringLiteral("The print service cannot be reached.");
        break;
    case PrintSession::PrinterCheck::NoPrinter:
        refusal = QStringLiteral("No printer is installed.");
        break;
    case PrintSession::PrinterCheck::PrinterGone:
        refusal = printerGoneText(printer);
        refusalLine = ErrorLines::StartPrinting::PrinterRefused;
        break;
    case PrintSession::PrinterCheck::NoDefault:
        // Nothing chosen and nothing to fall back on: every job would fail alike.
        refusal = QStringLiteral("Choose a printer first.");
        refusalLine = ErrorLines::StartPrinting::PrinterRefused;
        break;
    case PrintSession::PrinterCheck::Ready:
        break;
    }
    if (!refusal.isEmpty()) {
        guard.step(refusalLine, [&] {
            m_dialogs.messageBox(refusal, QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        });
        return;
    }
    // The window is told the run is going before the session starts its first entry.
    guard.step(ErrorLines::StartPrinting::RunGoing, [&] { m_window.setRunGoing(true); });
    PrintSession::Run run;
    // The entries are given as the window's own count and text functions, so the session reads the
    // list as it stands whenever it asks.
    run.entries = {m_window.entryCount, m_window.entryText};
    run.printer = printer;
    run.stopWhenPrinterGoes = true;
    run.skipUnloaded = m_skipUnloaded;
    // The pause is parsed from the field each time the session asks for it, so a change made
    // during the run takes effect.
    run.pause = [this] { return PauseLength::fromText(m_window.pauseText()); };
    // Marks and the stop flag belong to one run and are reset for this one.
    m_marks.clear();
    m_stopped = false;
    m_session.start(std::move(run));
}

void PrintRun::stop()
{
    if (!m_session.isRunning())
        return;
    // Recorded so close can tell a stop apart from a run that ended by itself.
    m_stopped = true;
    m_session.stop();
}

void PrintRun::cancel()
{
    ++m_generation;
    m_checking = false;
    m_session.cancel();
}

void PrintRun::showEntryStarted(int position)
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::startPrinting());
    guard.step(ErrorLines::StartPrinting::EntryProgress, [&] {
        // Position over list length, in percent: entry 3 of 8 gives 37.5, shown as 38.
        const double share = double(position) / double(m_window.entryCount()) * 100.0;
        m_window.setProgressValue(qRound(share));
    });
    guard.step(ErrorLines::StartPrinting::EntryLine, [&] {
        const int total = m_window.entryCount();
        m_window.setProgressText(progressText(position, total, m_window.entryText(position)));
        m_window.showCount(QStringLiteral("%1 of %2").arg(position).arg(total));
    });
    guard.step(ErrorLines::StartPrinting::EntryRunGoing, [&] { m_window.setRunGoing(true); });
}

void PrintRun::entryDone(const PrintSession::EntryResult &result)
{
    // Any problem, even a load or wait problem, marks the entry; only a render or job problem
    // raises a report.
    const QString problem = problemOf(result);
    if (!problem.isEmpty())
        m_marks.append({result.position, result.entryText, problem});
    // A document that could not be made ready is reported as a job that failed.
    const QString failure = result.outcome.renderProblem.isEmpty() ? result.outcome.jobProblem
                                                                   : result.outcome.renderProblem;
    if (!failure.isEmpty())
        ShowErrorReport(m_dialogs, ErrorLocation::printStep(), ErrorLines::PrintStep::JobFailed,
                        failure);
}

// Problems are ranked render, then job, then load reason with its code, then wait; the first one
// found becomes the mark's text, so each entry gets one reason.
QString PrintRun::problemOf(const PrintSession::EntryResult &result)
{
    const DocumentOutcome &outcome = result.outcome;
    if (!outcome.renderProblem.isEmpty())
        return outcome.renderProblem;
    if (!outcome.jobProblem.isEmpty())
        return outcome.jobProblem;
    if (!outcome.loadReason.isNone())
        return QStringLiteral("%1 (%2)").arg(outcome.loadProblem, outcome.loadReason.code());
    if (outcome.waitProblem != DocumentOutcome::WaitProblem::None)
        return QStringLiteral("Printed while its page was still changing (%1)")
            .arg(DocumentOutcome::waitProblemCode(outcome.waitProblem));
    return QString();
}

void PrintRun::reportOverflow()
{
    ShowErrorReport(m_dialogs, ErrorLocation::startPrinting(),
                    ErrorLines::StartPrinting::PauseOverflow, QStringLiteral("Overflow"));
}

void PrintRun::close()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::startPrinting());
    guard.step(ErrorLines::StartPrinting::RunEnded, [&] { m_window.setRunGoing(false); });
    guard.step(ErrorLines::StartPrinting::ProgressEmpty, [&] { m_window.setProgressValue(0); });
    guard.step(ErrorLines::StartPrinting::ProgressTextAndMarks,
               [&] { m_window.setProgressText(QStringLiteral("Progress Bar")); });
    guard.step(ErrorLines::StartPrinting::ProgressTextAndMarks,
               [&] { m_window.showCount(QString()); });
    guard.step(ErrorLines::StartPrinting::ProgressTextAndMarks, [&] {
        for (const Mark &mark : std::as_const(m_marks))
            m_window.markProblem(mark.position, mark.text, mark.reason);
    });
    // Every marked entry counts as not printed: 5 attempted with 2 marks gives 3 printed.
    const int attempted = m_session.attempted();
    const int printed = attempted - int(m_marks.size());
    const int total = m_window.entryCount();
    // exchange also clears the flag. A stop that came after the last entry was attempted reads as
    // Done, not Stopped.
    const bool stoppedEarly = std::exchange(m_stopped, false) && attempted < total;
    guard.step(ErrorLines::StartPrinting::ClosingMessage, [&] {
        m_dialogs.messageBox(stoppedEarly ? stoppedText(printed, total)
                                          : doneText(printed, attempted),
                             QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    });
}

QString PrintRun::stoppedText(int printed, int total)
{
    return QStringLiteral("Stopped.\r\r%1 of %2 documents printed.").arg(printed).arg(total);
}

QString PrintRun::progressText(int position, int total, const QString &entryText)
{
    // A file by its name, an address as it is written (without a password).
    const QUrl url(entryText);
    // A scheme of one letter, as a drive letter parses, counts as a file, as does a file: URL.
    const bool address = !url.scheme().isEmpty() && url.scheme().size() > 1 && !url.isLocalFile();
    const QString name =
        address ? ShownText::withoutPassword(entryText.trimmed())
                : QFileInfo(url.isLocalFile() ? url.toLocalFile() : entryText).fileName();
    // Example: entry 2 of 5 with "/tmp/a.pdf" shows as "2 of 5 — a.pdf".
    return QStringLiteral("%1 of %2 — %3").arg(position).arg(total).arg(name);
}

QString PrintRun::printerGoneText(const QString &printer)
{
    return QStringLiteral("The printer %1 is not available.").arg(printer);
}

QString PrintRun::doneText(int printed, int attempted)
{
    // When nothing failed the counts are left out; 7 attempted with 5 printed reads "5 of 7
    // documents printed; 2 failed".
    if (printed == attempted)
        return QStringLiteral("Done.\r\rPrint jobs sent to the printer.");
    return QStringLiteral("Done.\r\r%1 of %2 documents printed; %3 failed (marked in the list).")
        .arg(printed)
        .arg(attempted)
        .arg(attempted - printed);
}

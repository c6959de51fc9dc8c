/*
 * Drives a print run as a chain of callbacks on the caller's event loop. start resets the run
 * state and bumps m_generation, and begin sets the page layout and posts resume. printNext asks
 * the engine for the entry at m_next; documentRendered decides through readyToPrint whether a job
 * is submitted. entryDone counts the result and may re-check the printer, and afterEntry schedules
 * the next resume through a zero timer, the waiter or m_pauseTimer. Every deferred callback
 * carries the generation it was made in and does nothing once cancel or a new start has changed
 * it. prepareRun can store a printer's layout in m_prepared for the next start to that printer to
 * use.
 */
#include "printing/PrintSession.h"

#include "core/ShownText.h"

#include "platform/Printers.h"

#include <QPointer>
#include <QTimer>

PrintSession::PrintSession(Printers &printers, RenderEngine &engine, QObject *parent)
    : QObject(parent), m_printers(printers), m_engine(engine)
{
    m_pauseTimer.setSingleShot(true);
    // The timeout reads m_generation when it fires rather than capturing it; cancel stops the
    // timer, so a pause never outlives its run.
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { resume(m_generation); });
    connect(&m_engine, &RenderEngine::documentRendered, this, &PrintSession::documentRendered);
}

PrintSession::~PrintSession() = default;

namespace {

// The service's readiness is decided first. After that, a named printer that is unknown gives
// PrinterGone, and an empty name with no default set gives NoDefault.
PrintSession::PrinterCheck checkOf(const QString &printer, const Printers::DestinationCheck &check)
{
    switch (check.readiness) {
    case Printers::Readiness::ServiceUnreachable:
        return PrintSession::PrinterCheck::ServiceUnreachable;
    case Printers::Readiness::NoPrinter:
        return PrintSession::PrinterCheck::NoPrinter;
    case Printers::Readiness::Ready:
        break;
    }
    if (!printer.isEmpty() && !check.exists)
        return PrintSession::PrinterCheck::PrinterGone;
    if (printer.isEmpty() && check.defaultName.isEmpty())
        return PrintSession::PrinterCheck::NoDefault;
    return PrintSession::PrinterCheck::Ready;
}

} // namespace

void PrintSession::checkPrinter(const QString &printer, std::function<void(PrinterCheck)> done)
{
    m_printers.checkDestination(
        printer, this, [printer, done = std::move(done)](const Printers::DestinationCheck &check) {
            done(checkOf(printer, check));
        });
}

void PrintSession::prepareRun(const QString &printer, bool makeDefault,
                              std::function<void(PrinterCheck)> done)
{
    // Any earlier preparation is dropped first, so a check that fails leaves no stale layout for
    // start to use.
    m_prepared.reset();
    // The printer is passed as the new default only when makeDefault is set; std::nullopt leaves
    // the default alone.
    m_printers.prepareRun(makeDefault ? std::optional<QString>(printer) : std::nullopt, printer,
                          this,
                          [this, printer, done = std::move(done)](const Printers::RunSetup &setup) {
                              const PrinterCheck check = checkOf(printer, setup.check);
                              if (check == PrinterCheck::Ready)
                                  m_prepared = PreparedRun{printer, setup.layout};
                              done(check);
                          });
}

void PrintSession::start(Run run)
{
    if (m_running)
        return;
    m_run = std::move(run);
    // An empty positions list means every entry present now. For example, 3 entries give [1, 2,
    // 3].
    if (m_run.positions.isEmpty()) {
        const int count = m_run.entries.count();
        for (int position = 1; position <= count; ++position)
            m_run.positions.append(position);
    }
    m_next = 0;
    m_running = true;
    m_stopping = false;
    m_waitingForMore = false;
    m_overflowSaid = false;
    m_attempted = 0;
    m_sent = 0;
    ++m_generation;
    // Runs that skip unloaded entries ask the engine only to report them, not to render error
    // pages.
    m_engine.setErrorPages(!m_run.skipUnloaded);
    if (!m_run.printing) {
        begin(m_run.pageLayout);
        return;
    }
    // The prepared layout is used only for the same printer, and it is used once: the reset makes
    // later runs look the printer up again.
    if (m_prepared && m_prepared->printer == m_run.printer) {
        const QPageLayout layout = m_prepared->layout;
        m_prepared.reset();
        begin(layout);
        return;
    }
    // A run started without being prepared looks its printer up now; its
    // jobs say what went wrong.
    m_printers.prepareRun(std::nullopt, m_run.printer, this,
                          [this, generation = m_generation](const Printers::RunSetup &setup) {
                              // The check in this setup is not acted on; a run that was cancelled
                              // or restarted in the meantime is not begun.
                              if (m_running && generation == m_generation)
                                  begin(setup.layout);
                          });
}

void PrintSession::begin(const QPageLayout &layout)
{
    m_engine.setPageLayout(layout);
    // Posting the first resume lets start return before any entry begins.
    QTimer::singleShot(0, this, [this, generation = m_generation] { resume(generation); });
}

void PrintSession::addPositions(const QList<int> &positions)
{
    if (!m_running || !m_run.open || m_stopping)
        return;
    m_run.positions += positions;
    // Only a printNext that stopped at the end of an open run needs a new resume; otherwise the
    // chain already running reaches the added positions.
    if (std::exchange(m_waitingForMore, false))
        QTimer::singleShot(0, this, [this, generation = m_generation] { resume(generation); });
}

void PrintSession::stop()
{
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    // A pause that has begun is cut short, and so is the wait for more
    // entries; an entry at work finishes first.
    if (m_pauseTimer.isActive() || std::exchange(m_waitingForMore, false)) {
        m_pauseTimer.stop();
        QTimer::singleShot(0, this, [this, generation = m_generation] { resume(generation); });
    }
}

void PrintSession::cancel()
{
    if (!m_running)
        return;
    m_pauseTimer.stop();
    // Clearing m_rendering makes documentRendered drop a document that arrives later. The
    // generation bump does the same for pending job, destination and timer callbacks.
    m_rendering = false;
    m_engine.releasePage();
    if (m_run.printing)
        m_printers.endRun();
    m_running = false;
    ++m_generation;
}

void PrintSession::resume(quint64 generation)
{
    // A wait that belongs to a run that has ended goes nowhere.
    if (m_running && generation == m_generation)
        printNext();
}

void PrintSession::printNext()
{
    // An open run that has reached its end parks here until addPositions or stop posts a resume.
    if (m_run.open && !m_stopping && m_next >= m_run.positions.size()) {
        m_waitingForMore = true;
        return;
    }
    if (m_stopping || m_next >= m_run.positions.size()) {
        finish();
        return;
    }
    const int position = m_run.positions.at(m_next);
    // Entries removed during the run end it early.
    if (position > m_run.entries.count()) {
        finish();
        return;
    }
    m_current = EntryResult();
    m_current.position = position;
    m_current.entryText = m_run.entries.text(position);
    m_rendering = true;
    emit entryStarted(position);
    // m_current is filled before render, because documentRendered moves it into the result.
    m_engine.render(m_current.entryText, comingNext());
}

void PrintSession::documentRendered(const RenderEngine::RenderedDocument &document)
{
    if (!m_running || !m_rendering)
        return;
    m_rendering = false;
    EntryResult result = std::move(m_current);
    result.outcome = document.outcome;
    result.pdf = document.pdf;
    if (!readyToPrint(result)) {
        entryDone(result);
        return;
    }
    // The job goes to the print service off this thread; the run goes on
    // with its answer.
    const QByteArray pdf = result.pdf;
    // Each job is titled with the run's jobTitle, or with the entry text as
    // ShownText::withoutPassword gives it.
    const QString title =
        m_run.jobTitle.isEmpty() ? ShownText::withoutPassword(result.entryText) : m_run.jobTitle;
    m_printers.submitPdf(pdf, title, this,
                         [this, result = std::move(result),
                          generation = m_generation](int jobId, const QString &problem) mutable {
                             if (!m_running || generation != m_generation)
                                 return;
                             result.outcome.jobId = jobId;
                             result.outcome.jobProblem = problem;
                             entryDone(result);
                         });
}

void PrintSession::entryDone(const EntryResult &result)
{
    // m_next advances first, so afterEntry's test for the last position sees this entry as done.
    ++m_next;
    ++m_attempted;
    if (result.outcome.jobAccepted())
        ++m_sent;
    emit entryFinished(result);
    // Only a job that was actually attempted and then refused counts as failed. Skipped entries,
    // entries kept back and runs that do not print never trigger the printer check.
    const bool jobFailed = m_run.printing && !result.skipped && result.keptBack.isEmpty() &&
                           !result.outcome.jobAccepted();
    if (!jobFailed || !m_run.stopWhenPrinterGoes || m_run.printer.isEmpty()) {
        afterEntry();
        return;
    }
    // The job's report named the printer that went: the rest would fail alike.
    m_printers.checkDestination(
        m_run.printer, this,
        [this, generation = m_generation](const Printers::DestinationCheck &check) {
            if (!m_running || generation != m_generation)
                return;
            // A printer that still exists lets the run go on; one that has gone ends it through
            // finish.
            if (check.exists)
                afterEntry();
            else
                finish();
        });
}

bool PrintSession::readyToPrint(EntryResult &result)
{
    // The checks run in order: skipping, then a missing PDF, then the step before printing. A run
    // that does not print still runs m_beforePrinting, then returns false at the end so no job is
    // sent.
    if (m_run.skipUnloaded && !result.outcome.loadReason.isNone()) {
        result.skipped = true;
        return false;
    }
    if (result.pdf.isEmpty())
        return false; // outcome.renderProblem says why
    if (m_beforePrinting) {
        result.keptBack = m_beforePrinting(result);
        if (!result.keptBack.isEmpty())
            return false;
    }
    return m_run.printing;
}

QStringList PrintSession::comingNext() const
{
    if (pausing())
        return {};
    QStringList entries;
    const int count = m_run.entries.count();
    // Entries load ahead starting after the current index and stopping at the first position past
    // the list's end. For example, with positions [1, 2, 3, 4], m_next 0 and entriesAhead 2, the
    // texts of entries 2 and 3 are returned.
    for (qsizetype next = m_next + 1;
         next < m_run.positions.size() && entries.size() < m_engine.entriesAhead(); ++next) {
        const int position = m_run.positions.at(next);
        if (position > count)
            break;
        entries.append(m_run.entries.text(position));
    }
    return entries;
}

bool PrintSession::pausing() const
{
    if (!m_run.pause)
        return false;
    const PauseLength pause = m_run.pause();
    return pause.kind == PauseLength::Kind::Pause && pause.milliseconds > 0;
}

void PrintSession::afterEntry()
{
    PauseLength pause = m_run.pause ? m_run.pause() : PauseLength();
    // An overflowing pause is reported once per run and then treated as no pause.
    if (pause.kind == PauseLength::Kind::Overflow) {
        if (!m_overflowSaid) {
            m_overflowSaid = true;
            emit pauseOverflowed();
        }
        pause = PauseLength();
    }
    const bool last = m_next >= m_run.positions.size();
    // After the final position the run pauses only when pauseAfterLast is set. A run that is
    // stopping never pauses.
    const bool waits = pause.kind == PauseLength::Kind::Pause && (!last || m_run.pauseAfterLast);
    if (m_stopping || !waits) {
        QTimer::singleShot(0, this, [this, generation = m_generation] { resume(generation); });
        return;
    }
    if (m_waiter) {
        // The QPointer lets a waiter that fires after the session has been destroyed do nothing.
        m_waiter(pause.milliseconds,
                 [self = QPointer<PrintSession>(this), generation = m_generation] {
                     if (self)
                         self->resume(generation);
                 });
        return;
    }
    m_pauseTimer.start(pause.milliseconds);
}

void PrintSession::finish()
{
    // The m_running check means finish emits finished at most once per run; cancel does the
    // cleanup.
    if (!m_running)
        return;
    cancel();
    emit finished();
}

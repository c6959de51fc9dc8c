/*
 * Runs the steps both print modes share, in a fixed order: the engine is chosen, the mode's
 * prepare() runs, the browser starts and a session is made. When printing, the job settings are
 * given and the printer is checked; only then are stop signals heard and the mode's begin()
 * called. A problem on the way is said on standard error and ends the command through finished()
 * with its status. Written PDF paths are kept by position until the report row of that position
 * takes them.
 */
#include "cli/PrintCommand.h"

#include "cli/EngineSetup.h"
#include "cli/StopSignals.h"
#include "core/ShownText.h"
#include "platform/CupsPrinters.h"
#include "printing/DocumentPrinter.h"

#include <cstdio>
#include <unistd.h>

PrintCommand::PrintCommand(const PrintOptions &options, CupsPrinters &printers,
                           PdfFolder::Naming pdfNaming)
    : m_options(options), m_printers(printers), m_pdfFolder(options.pdfDir, pdfNaming)
{}

PrintCommand::~PrintCommand() = default;

void PrintCommand::start()
{
    m_engine = engineFor(m_options);
    if (const QString problem = prepare(); !problem.isEmpty()) {
        say(problem);
        end(BadCommandLine);
        return;
    }
    if (const QString problem = m_engine->startBrowser(); !problem.isEmpty()) {
        say(problem);
        end(BadCommandLine);
        return;
    }
    m_session = std::make_unique<PrintSession>(m_printers, *m_engine);
    if (!m_options.printing) {
        printerReady();
        return;
    }
    m_printers.setJobSettings({m_options.printer, m_options.jobOptions, true});
    // printerReady() is called only from this answer, and only when the check finds no problem, so
    // no run begins on a missing printer.
    m_session->prepareRun(m_options.printer, false, [this](PrintSession::PrinterCheck check) {
        const QString problem = printerProblem(check, m_options.printer);
        if (!problem.isEmpty()) {
            say(problem);
            end(NoPrinter);
            return;
        }
        printerReady();
    });
}

void PrintCommand::printerReady()
{
    // Stop signals are heard only from here on, once the printer is ready or not needed.
    m_stopSignals = std::make_unique<StopSignals>();
    connect(m_stopSignals.get(), &StopSignals::received, this, &PrintCommand::onStopSignal);
    begin();
}

void PrintCommand::startSession(PrintSession::Run run)
{
    if (!m_options.pdfDir.isEmpty()) {
        // The hook returns an empty text when the PDF was written and its path kept by position;
        // otherwise it returns "pdf-not-written".
        m_session->setBeforePrinting([this](const PrintSession::EntryResult &result) {
            const QString path = m_pdfFolder.place(result.position, result.entryText, result.pdf);
            if (path.isEmpty())
                return QStringLiteral("pdf-not-written");
            m_pdfs.insert(result.position, path);
            return QString();
        });
    }
    m_session->start(std::move(run));
}

void PrintCommand::stopAfterWork()
{
    m_stopping = true;
    m_session->stop();
}

ReportRow PrintCommand::rowOf(const PrintSession::EntryResult &result)
{
    // take() removes the path as it reads it, so each PDF goes into one row only; a position with
    // no PDF gives an empty path.
    return ReportRow::ofResult(result, m_options.printing, m_pdfs.take(result.position));
}

bool PrintCommand::writeRow(const ReportRow &row)
{
    // True with no open report, after an earlier failure, or when the row is appended; only the
    // first failing row returns false.
    if (m_reportFailed || !m_report.isOpen() || m_report.append(row))
        return true;
    m_reportFailed = true;
    return false;
}

void PrintCommand::onStopSignal(int count)
{
    // A count of 1 lets the documents at work finish; any other count flushes output, ends the
    // browser and exits with status 130 at once.
    if (count == 1) {
        stopAfterWork();
        stopSoon();
        return;
    }
    stopNow();
    std::fflush(nullptr);
    // Nothing of the browser outlives the program.
    if (m_engine)
        m_engine->endBrowserNow();
    ::_exit(Interrupted);
}

void PrintCommand::say(const QString &text) const
{
    std::fprintf(stderr, "quillmoor-print: %s\n", qPrintable(ShownText::forTerminal(text)));
}

QString printerProblem(PrintSession::PrinterCheck check, const QString &printer)
{
    switch (check) {
    case PrintSession::PrinterCheck::ServiceUnreachable:
        return QStringLiteral("the print service cannot be reached");
    case PrintSession::PrinterCheck::NoPrinter:
        return QStringLiteral("no printer is installed");
    case PrintSession::PrinterCheck::PrinterGone:
        return QStringLiteral("no such printer or class: ") + printer;
    case PrintSession::PrinterCheck::NoDefault:
        return QStringLiteral("no default printer is set; name one with --printer");
    case PrintSession::PrinterCheck::Ready:
        break;
    }
    // Ready gives an empty text, which start() reads as no problem.
    return QString();
}

#include "cli/BatchPrint.h"

#include "cli/ConsoleDialogs.h"
#include "cli/StopSignals.h"
#include "core/AppError.h"
#include "platform/BoundedWait.h"
#include "platform/CupsPrinters.h"
#include "platform/Sleep.h"
#include "printing/DocumentPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

namespace {

const QSet<QString> FinalJobStates = {QStringLiteral("completed"), QStringLiteral("canceled"),
                                      QStringLiteral("aborted")};

} // namespace

BatchPrint::BatchPrint(const PrintOptions &options, CupsPrinters &printers)
    : m_options(options), m_printers(printers), m_terminal(::isatty(STDERR_FILENO) == 1)
{}

QString BatchPrint::pdfFileName(int position, const QString &entry)
{
    QString name = entry;
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.section(QLatin1Char('/'), -1);
    static const QRegularExpression unsafe(QStringLiteral("[^\\p{L}\\p{N}._-]+"));
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    name = name.left(80);
    if (name.isEmpty())
        name = QStringLiteral("document");
    return QStringLiteral("%1-%2.pdf").arg(position, 4, 10, QLatin1Char('0')).arg(name);
}

int BatchPrint::pageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto match = page.globalMatch(QString::fromLatin1(pdf)); match.hasNext(); match.next())
        ++pages;
    return pages;
}

QString BatchPrint::checkPrinter()
{
    switch (m_printers.readiness()) {
    case Printers::Readiness::ServiceUnreachable:
        return QStringLiteral("the print service cannot be reached");
    case Printers::Readiness::NoPrinter:
        return QStringLiteral("no printer is installed");
    case Printers::Readiness::Ready:
        break;
    }
    if (!m_options.printer.isEmpty() && !m_printers.destinationExists(m_options.printer))
        return QStringLiteral("no such printer or class: ") + m_options.printer;
    if (m_options.printer.isEmpty() && m_printers.defaultPrinterName().isEmpty())
        return QStringLiteral("no default printer is set; name one with --printer");
    return QString();
}

int BatchPrint::run()
{
    if (m_options.printing) {
        const QString problem = checkPrinter();
        if (!problem.isEmpty()) {
            say(problem);
            return NoPrinter;
        }
        m_printers.setJobSettings({m_options.printer, m_options.jobOptions, true});
    }
    if (!m_options.reportFile.isEmpty()) {
        const QString problem = m_report.open(m_options.reportFile, m_options.resume);
        if (!problem.isEmpty()) {
            say(problem);
            return BadCommandLine;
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
    StopSignals stopSignals;
    connect(&stopSignals, &StopSignals::received, this, &BatchPrint::onStopSignal);
    if (m_options.printing) {
        m_printers.beginRun();
    } else {
        // PDF files alone need no print service: the paper is the one asked
        // for, else the system's.
        std::optional<QPageSize> asked;
        for (const auto &[name, value] : m_options.jobOptions) {
            if (name == "media") // the last one given counts, as with lp
                asked = CupsPrinters::paperNamed(QString::fromUtf8(value));
        }
        m_printers.usePaper(asked.value_or(CupsPrinters::systemPaper()));
    }

    ConsoleDialogs dialogs;
    DocumentPrinter engine(dialogs, m_printers, nullptr,
                           std::chrono::milliseconds(m_options.timeoutMilliseconds));
    // A pause after each document keeps the next from loading before it.
    engine.setPagesInFlight(m_options.pauseMilliseconds > 0 ? 1 : m_options.jobs);
    while (m_finished < m_todo.size() && !m_stopping) {
        record(printEntry(engine, m_finished));
        if (m_options.pauseMilliseconds > 0 && m_finished < m_todo.size() && !m_stopping)
            Sleep(m_options.pauseMilliseconds);
    }
    recordNotPrinted(m_finished, QStringLiteral("not-started"));
    engine.releasePage();
    if (m_options.printing)
        m_printers.endRun();
    if (m_terminal && !m_options.quiet)
        std::fputc('\n', stderr);
    if (m_options.wait && !m_stopping) {
        waitForJobs();
        QList<QJsonObject> rows;
        for (const Entry &entry : std::as_const(m_entries))
            rows.append(entry.report);
        if (m_report.isOpen() && !m_reportFailed && !m_report.rewrite(rows)) {
            m_reportFailed = true;
            say(QStringLiteral("cannot write the report ") + m_options.reportFile);
        }
    }
    showSummary();
    if (m_reportFailed)
        return SomeNotPrinted;
    if (m_stopping)
        return Interrupted;
    bool allDone = !m_reportFailed && m_printed == m_todo.size();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (m_options.wait && entry.jobId > 0 &&
            entry.report.value(QLatin1String("job_state")).toString() != QLatin1String("completed"))
            allDone = false;
    }
    return allDone ? AllPrinted : SomeNotPrinted;
}

void BatchPrint::onStopSignal(int count)
{
    if (count == 1) {
        m_stopping = true;
        say(QStringLiteral("stopping after the current document; "
                           "press Ctrl+C again to stop at once"));
        return;
    }
    // The document being printed is given up: every entry still open gets
    // its row, and the program ends here, from inside whatever it waits for.
    recordNotPrinted(m_finished, QStringLiteral("stopped"));
    if (m_terminal && !m_options.quiet)
        std::fputc('\n', stderr);
    showSummary();
    std::fflush(nullptr);
    ::_exit(Interrupted);
}

QJsonObject BatchPrint::rowFor(int position, const QString &outcome) const
{
    const QString &entryText = m_options.entries.at(position - 1);
    QJsonObject row;
    row.insert(QLatin1String("index"), position);
    row.insert(QLatin1String("entry"), entryText);
    row.insert(QLatin1String("url"), DocumentPrinter::urlForEntry(entryText).toString());
    row.insert(QLatin1String("outcome"), outcome);
    return row;
}

void BatchPrint::recordNotPrinted(int from, const QString &firstOutcome)
{
    for (int next = from; next < m_todo.size(); ++next) {
        const QString outcome = next == from ? firstOutcome : QStringLiteral("not-started");
        Entry entry;
        entry.report = rowFor(m_todo.at(next), outcome);
        record(entry);
    }
}

void BatchPrint::record(Entry entry)
{
    const QString outcome = entry.report.value(QLatin1String("outcome")).toString();
    if (outcome == QLatin1String("printed") || outcome == QLatin1String("written"))
        ++m_printed;
    else if (outcome == QLatin1String("skipped"))
        ++m_skipped;
    else if (outcome == QLatin1String("stopped"))
        ++m_stopped;
    else if (outcome == QLatin1String("not-started"))
        ++m_notStarted;
    else
        ++m_failed;
    if (m_report.isOpen() && !m_reportFailed && !m_report.append(entry.report)) {
        // Printing on without a record would print again on a resume.
        m_reportFailed = true;
        m_stopping = true;
        say(QStringLiteral("cannot write the report %1: stopping").arg(m_options.reportFile));
    }
    const QString reason = entry.report.value(QLatin1String("reason")).toString();
    ++m_finished;
    showProgress(entry.report.value(QLatin1String("entry")).toString(),
                 reason.isEmpty() ? outcome : outcome + " (" + reason + ")");
    m_entries.append(std::move(entry));
}

BatchPrint::Entry BatchPrint::printEntry(DocumentPrinter &engine, int next)
{
    const int position = m_todo.at(next);
    const QString &entryText = m_options.entries.at(position - 1);
    QStringList comingNext;
    for (int after = next + 1; after < m_todo.size() && comingNext.size() < engine.entriesAhead();
         ++after)
        comingNext.append(m_options.entries.at(m_todo.at(after) - 1));
    const DocumentPrinter::RenderedDocument rendered = engine.render(entryText, comingNext);
    const DocumentOutcome &outcome = rendered.outcome;
    Entry entry;
    QJsonObject &report = entry.report;
    report = rowFor(position, QString());
    report.insert(QLatin1String("url"),
                  (outcome.shownUrl.isEmpty() ? outcome.url : outcome.shownUrl).toString());
    QString result = m_options.printing ? QStringLiteral("printed") : QStringLiteral("written");
    QString reason = outcome.loadReason;
    if (!outcome.loadReason.isEmpty() && m_options.onError == PrintOptions::OnError::Skip) {
        result = QStringLiteral("skipped");
    } else if (rendered.pdf.isEmpty()) {
        result = QStringLiteral("failed");
        reason = QStringLiteral("render-failed");
    } else {
        report.insert(QLatin1String("pages"), pageCount(rendered.pdf));
        report.insert(QLatin1String("pdf_bytes"), rendered.pdf.size());
        if (!m_options.pdfDir.isEmpty()) {
            const QString written = writePdf(position, entryText, rendered.pdf);
            if (written.isEmpty()) {
                result = QStringLiteral("failed");
                reason = QStringLiteral("pdf-not-written");
            } else {
                report.insert(QLatin1String("pdf"), written);
            }
        }
        if (m_options.printing && result == QLatin1String("printed")) {
            try {
                entry.jobId = m_printers.printPdf(rendered.pdf, entryText);
                report.insert(QLatin1String("job_id"), entry.jobId);
            } catch (const AppError &error) {
                result = QStringLiteral("failed");
                reason = QStringLiteral("printer-refused: ") + error.description();
            }
        }
    }
    report.insert(QLatin1String("outcome"), result);
    if (!reason.isEmpty())
        report.insert(QLatin1String("reason"), reason);
    // From the start of its loading, which may have been while others printed.
    const qint64 took = outcome.loadStarted.isValid() ? outcome.loadStarted.elapsed() : 0;
    report.insert(QLatin1String("seconds"), double(took) / 1000.0);
    return entry;
}

QString BatchPrint::writePdf(int position, const QString &entry, const QByteArray &pdf)
{
    // Written under a temporary name and renamed when whole: a full disk
    // leaves no truncated PDF behind.
    const QString path = QDir(m_options.pdfDir).filePath(pdfFileName(position, entry));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return QString();
    return path;
}

void BatchPrint::waitForJobs()
{
    BoundedWait wait{std::chrono::seconds(WaitLimitSeconds)};
    wait.until(
        [&] {
            bool allFinal = true;
            for (Entry &entry : m_entries) {
                if (entry.jobId <= 0)
                    continue;
                QString state = entry.report.value(QLatin1String("job_state")).toString();
                if (!FinalJobStates.contains(state)) {
                    state = m_printers.jobState(entry.jobId);
                    entry.report.insert(QLatin1String("job_state"), state);
                }
                allFinal = allFinal && FinalJobStates.contains(state);
            }
            return allFinal || m_stopping;
        },
        std::chrono::milliseconds(500));
    if (!m_options.quiet) {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.jobId > 0)
                std::fprintf(stderr, "job %d: %s\n", entry.jobId,
                             qPrintable(entry.report.value(QLatin1String("job_state")).toString()));
        }
    }
}

void BatchPrint::showProgress(const QString &entry, const QString &outcome)
{
    if (m_options.quiet)
        return;
    const int total = int(m_todo.size());
    if (!m_terminal) {
        std::fprintf(stderr, "%d/%d %s: %s\n", m_finished, total, qPrintable(outcome),
                     qPrintable(entry));
        return;
    }
    const int width = 30;
    const int filled = total > 0 ? m_finished * width / total : width;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, '.');
    const QString shown = entry.size() > 40 ? QLatin1String("...") + entry.right(37) : entry;
    std::fprintf(stderr, "\r[%s] %d/%d printed %d skipped %d failed %d  %-40s", qPrintable(bar),
                 m_finished, total, m_printed, m_skipped, m_failed, qPrintable(shown));
    std::fflush(stderr);
}

void BatchPrint::showSummary()
{
    if (m_options.quiet)
        return;
    QStringList counts = {
        QStringLiteral("%1 %2").arg(m_printed).arg(m_options.printing ? QStringLiteral("printed")
                                                                      : QStringLiteral("written")),
        QStringLiteral("%1 skipped").arg(m_skipped), QStringLiteral("%1 failed").arg(m_failed)};
    if (m_stopped > 0)
        counts << QStringLiteral("%1 stopped").arg(m_stopped);
    if (m_notStarted > 0)
        counts << QStringLiteral("%1 not started").arg(m_notStarted);
    const qsizetype earlier = m_options.entries.size() - m_todo.size();
    if (earlier > 0)
        counts << QStringLiteral("%1 printed before").arg(earlier);
    if (!m_options.leftOut.isEmpty())
        counts << QStringLiteral("%1 left out by the folder scan").arg(m_options.leftOut.size());
    say(counts.join(QLatin1String(", ")));
}

void BatchPrint::say(const QString &text) const
{
    std::fprintf(stderr, "quillmoor-print: %s\n", qPrintable(text));
}

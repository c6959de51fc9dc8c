#include "cli/BatchPrint.h"

#include "cli/ConsoleDialogs.h"
#include "core/AppError.h"
#include "platform/BoundedWait.h"
#include "platform/CupsPrinters.h"
#include "platform/Sleep.h"
#include "printing/DocumentPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

const QSet<QString> FinalJobStates = {QStringLiteral("completed"), QStringLiteral("canceled"),
                                      QStringLiteral("aborted")};

} // namespace

BatchPrint::BatchPrint(const PrintOptions &options, CupsPrinters &printers)
    : m_options(options), m_printers(printers), m_terminal(::isatty(STDERR_FILENO) == 1)
{}

void BatchPrint::requestStop()
{
    stopRequested = 1;
}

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
            std::fprintf(stderr, "quillmoor-print: %s\n", qPrintable(problem));
            return NoPrinter;
        }
        m_printers.setJobSettings({m_options.printer, m_options.jobOptions, true});
    }
    m_printers.beginRun();
    if (!m_options.pdfDir.isEmpty() && !QDir().mkpath(m_options.pdfDir)) {
        std::fprintf(stderr, "quillmoor-print: cannot make the folder %s\n",
                     qPrintable(m_options.pdfDir));
        return SomeNotPrinted;
    }

    ConsoleDialogs dialogs;
    DocumentPrinter engine(dialogs, m_printers, nullptr,
                           std::chrono::milliseconds(m_options.timeoutMilliseconds));
    // A pause after each document keeps the next from loading before it.
    engine.setPagesInFlight(m_options.pauseMilliseconds > 0 ? 1 : m_options.jobs);
    bool interrupted = false;
    for (int i = 0; i < m_options.entries.size(); ++i) {
        if (stopRequested) {
            interrupted = true;
            break;
        }
        m_entries.append(printEntry(engine, i + 1));
        if (m_options.pauseMilliseconds > 0 && i + 1 < m_options.entries.size())
            Sleep(m_options.pauseMilliseconds);
    }
    engine.releasePage();
    m_printers.endRun();
    if (m_terminal && !m_options.quiet)
        std::fputc('\n', stderr);
    if (m_options.wait && !interrupted)
        waitForJobs();
    interrupted = interrupted || stopRequested;
    const bool reported = writeReport();
    if (interrupted)
        return Interrupted;
    bool allDone = reported && m_printed == m_options.entries.size();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (m_options.wait && entry.jobId > 0 &&
            entry.report.value(QLatin1String("job_state")).toString() != QLatin1String("completed"))
            allDone = false;
    }
    return allDone ? AllPrinted : SomeNotPrinted;
}

BatchPrint::Entry BatchPrint::printEntry(DocumentPrinter &engine, int position)
{
    QElapsedTimer timer;
    timer.start();
    const QString &entryText = m_options.entries.at(position - 1);
    const DocumentPrinter::RenderedDocument rendered =
        engine.render(entryText, m_options.entries.mid(position, engine.entriesAhead()));
    const DocumentOutcome &outcome = rendered.outcome;
    Entry entry;
    QJsonObject &report = entry.report;
    report.insert(QLatin1String("index"), position);
    report.insert(QLatin1String("entry"), entryText);
    report.insert(QLatin1String("url"), outcome.url.toString());
    QString result = QStringLiteral("printed");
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
    entry.printed = result == QLatin1String("printed");
    if (entry.printed)
        ++m_printed;
    else if (result == QLatin1String("skipped"))
        ++m_skipped;
    else
        ++m_failed;
    report.insert(QLatin1String("outcome"), result);
    if (!reason.isEmpty())
        report.insert(QLatin1String("reason"), reason);
    report.insert(QLatin1String("seconds"), timer.elapsed() / 1000.0);
    showProgress(position, entryText, reason.isEmpty() ? result : result + " (" + reason + ")");
    return entry;
}

QString BatchPrint::writePdf(int position, const QString &entry, const QByteArray &pdf)
{
    const QString path = QDir(m_options.pdfDir).filePath(pdfFileName(position, entry));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush())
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
            return allFinal || stopRequested;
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

bool BatchPrint::writeReport()
{
    if (m_options.reportFile.isEmpty())
        return true;
    QFile file(m_options.reportFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "quillmoor-print: cannot write the report %s\n",
                     qPrintable(m_options.reportFile));
        return false;
    }
    for (const Entry &entry : std::as_const(m_entries))
        file.write(QJsonDocument(entry.report).toJson(QJsonDocument::Compact) + '\n');
    return file.flush();
}

void BatchPrint::showProgress(int done, const QString &entry, const QString &outcome)
{
    if (m_options.quiet)
        return;
    const int total = int(m_options.entries.size());
    if (!m_terminal) {
        std::fprintf(stderr, "%d/%d %s: %s\n", done, total, qPrintable(outcome), qPrintable(entry));
        return;
    }
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, '.');
    const QString shown = entry.size() > 40 ? QLatin1String("...") + entry.right(37) : entry;
    std::fprintf(stderr, "\r[%s] %d/%d printed %d skipped %d failed %d  %-40s", qPrintable(bar),
                 done, total, m_printed, m_skipped, m_failed, qPrintable(shown));
    std::fflush(stderr);
}

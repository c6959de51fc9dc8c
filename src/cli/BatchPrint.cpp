#include "cli/BatchPrint.h"

#include "cli/EngineSetup.h"
#include "cli/StopSignals.h"
#include "core/AppError.h"
#include "core/ShownText.h"
#include "platform/CupsPrinters.h"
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
    : m_options(options), m_printers(printers), m_rows(printers, options.printing),
      m_terminal(::isatty(STDERR_FILENO) == 1)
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

BatchPrint::~BatchPrint() = default;

void BatchPrint::start()
{
    m_engine = engineFor(m_options, m_printers);
    if (const QString problem = m_engine->startBrowser(); !problem.isEmpty()) {
        say(problem);
        emit finished(BadCommandLine);
        return;
    }
    m_session = std::make_unique<PrintSession>(m_printers, *m_engine);
    if (!m_options.printing) {
        startPrinting();
        return;
    }
    m_session->checkPrinter(m_options.printer, [this](PrintSession::PrinterCheck check) {
        const QString problem = printerProblem(check, m_options.printer);
        if (!problem.isEmpty()) {
            say(problem);
            emit finished(NoPrinter);
            return;
        }
        m_printers.setJobSettings({m_options.printer, m_options.jobOptions, true});
        startPrinting();
    });
}

void BatchPrint::startPrinting()
{
    if (!m_options.reportFile.isEmpty()) {
        const QString problem = m_report.open(m_options.reportFile, m_options.resume);
        if (!problem.isEmpty()) {
            say(problem);
            emit finished(BadCommandLine);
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
    m_stopSignals = std::make_unique<StopSignals>();
    connect(m_stopSignals.get(), &StopSignals::received, this, &BatchPrint::onStopSignal);
    if (!m_options.printing) {
        // PDF files alone need no print service: the page is the one asked
        // for, on the system's paper unless another is named.
        m_printers.useOptionsAlone(m_options.jobOptions);
    }
    if (m_todo.isEmpty()) {
        endPrinting();
        return;
    }
    if (!m_options.pdfDir.isEmpty()) {
        m_session->setBeforePrinting([this](const PrintSession::EntryResult &result) {
            const QString written = writePdf(result.position, result.entryText, result.pdf);
            return written.isEmpty() ? QStringLiteral("pdf-not-written") : QString();
        });
    }
    connect(m_session.get(), &PrintSession::entryFinished, this, &BatchPrint::recordResult);
    connect(m_session.get(), &PrintSession::finished, this, &BatchPrint::endPrinting);
    PrintSession::Run run =
        runFor(m_options, {[this] { return int(m_options.entries.size()); },
                           [this](int position) { return m_options.entries.at(position - 1); }});
    run.positions = m_todo;
    m_session->start(std::move(run));
}

void BatchPrint::endPrinting()
{
    recordNotPrinted(m_finished, QStringLiteral("not-started"));
    if (m_terminal && !m_options.quiet)
        std::fputc('\n', stderr);
    if (!m_options.waitJobs || m_stopping) {
        conclude();
        return;
    }
    m_jobPoll.setInterval(std::chrono::milliseconds(500));
    connect(&m_jobPoll, &QTimer::timeout, this, &BatchPrint::pollJobs);
    m_jobLimit.setSingleShot(true);
    connect(&m_jobLimit, &QTimer::timeout, this, &BatchPrint::conclude);
    m_jobLimit.start(std::chrono::seconds(WaitLimitSeconds));
    m_jobPoll.start();
    pollJobs();
}

QList<int> BatchPrint::openJobs() const
{
    QList<int> open;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.jobId > 0 &&
            !FinalJobStates.contains(entry.report.value(QLatin1String("job_state")).toString()))
            open.append(entry.jobId);
    }
    return open;
}

void BatchPrint::pollJobs()
{
    // One question at a time; the timer asks again.
    if (m_askingJobs)
        return;
    const QList<int> open = openJobs();
    if (open.isEmpty() || m_stopping) {
        conclude();
        return;
    }
    m_askingJobs = true;
    m_printers.askJobStates(open, this, [this, open](const QHash<int, QString> &states) {
        m_askingJobs = false;
        for (Entry &entry : m_entries) {
            if (open.contains(entry.jobId))
                entry.report.insert(QLatin1String("job_state"), states.value(entry.jobId));
        }
        if (openJobs().isEmpty() || m_stopping)
            conclude();
    });
}

void BatchPrint::conclude()
{
    if (std::exchange(m_concluded, true))
        return;
    m_jobPoll.stop();
    m_jobLimit.stop();
    const bool followedJobs = m_options.waitJobs && !m_stopping;
    if (followedJobs) {
        if (!m_options.quiet) {
            for (const Entry &entry : std::as_const(m_entries)) {
                if (entry.jobId > 0)
                    std::fprintf(
                        stderr, "job %d: %s\n", entry.jobId,
                        qPrintable(entry.report.value(QLatin1String("job_state")).toString()));
            }
        }
        QList<QJsonObject> rows;
        for (const Entry &entry : std::as_const(m_entries))
            rows.append(entry.report);
        if (m_report.isOpen() && !m_reportFailed && !m_report.rewrite(rows)) {
            m_reportFailed = true;
            say(QStringLiteral("cannot write the report ") + m_options.reportFile);
        }
    }
    showSummary();
    if (m_reportFailed) {
        emit finished(SomeNotPrinted);
        return;
    }
    if (m_stopping) {
        emit finished(Interrupted);
        return;
    }
    bool allDone = m_printed == m_todo.size() && m_printedNotAsAsked == 0;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (m_options.waitJobs && entry.jobId > 0 &&
            entry.report.value(QLatin1String("job_state")).toString() != QLatin1String("completed"))
            allDone = false;
    }
    emit finished(allDone ? AllPrinted : SomeNotPrinted);
}

void BatchPrint::onStopSignal(int count)
{
    if (count == 1) {
        m_stopping = true;
        if (m_session)
            m_session->stop();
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
    // Nothing of the browser outlives the program.
    if (m_engine)
        m_engine->endBrowserNow();
    ::_exit(Interrupted);
}

void BatchPrint::recordNotPrinted(int from, const QString &firstOutcome)
{
    for (int next = from; next < m_todo.size(); ++next) {
        const QString outcome = next == from ? firstOutcome : QStringLiteral("not-started");
        Entry entry;
        entry.report =
            ReportRows::rowFor(m_todo.at(next), m_options.entries.at(m_todo.at(next) - 1), outcome);
        record(entry);
    }
}

void BatchPrint::record(Entry entry)
{
    const QString outcome = entry.report.value(QLatin1String("outcome")).toString();
    if (ReportRows::printed(entry.report)) {
        ++m_printed;
        // Printed, but not as asked (a selector that never came, a page
        // still busy, an error page): the run did not do all it was asked.
        if (entry.report.contains(QLatin1String("reason")))
            ++m_printedNotAsAsked;
    } else if (outcome == QLatin1String("skipped"))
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
        if (m_session)
            m_session->stop();
        say(QStringLiteral("cannot write the report %1: stopping").arg(m_options.reportFile));
    }
    const QString reason = entry.report.value(QLatin1String("reason")).toString();
    ++m_finished;
    showProgress(entry.report.value(QLatin1String("entry")).toString(),
                 reason.isEmpty() ? outcome : outcome + " (" + reason + ")");
    // Kept only to follow the jobs to their end: a long list is not held in memory.
    if (m_options.waitJobs)
        m_entries.append(std::move(entry));
}

void BatchPrint::recordResult(const PrintSession::EntryResult &result)
{
    Entry entry;
    entry.report = m_rows.resultRow(result, m_options.pdfDir.isEmpty()
                                                ? QString()
                                                : pdfPath(result.position, result.entryText));
    entry.jobId = entry.report.value(QLatin1String("job_id")).toInt();
    record(std::move(entry));
}

QString BatchPrint::pdfPath(int position, const QString &entry) const
{
    return QDir(m_options.pdfDir).filePath(pdfFileName(position, entry));
}

QString BatchPrint::writePdf(int position, const QString &entry, const QByteArray &pdf)
{
    // Written under a temporary name and renamed when whole: a full disk
    // leaves no truncated PDF behind.
    const QString path = pdfPath(position, entry);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return QString();
    return path;
}

void BatchPrint::showProgress(const QString &entryText, const QString &outcome)
{
    if (m_options.quiet)
        return;
    const QString entry = ShownText::forTerminal(entryText);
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
    std::fprintf(stderr, "quillmoor-print: %s\n", qPrintable(ShownText::forTerminal(text)));
}

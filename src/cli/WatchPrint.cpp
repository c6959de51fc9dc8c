#include "cli/WatchPrint.h"

#include "cli/EngineSetup.h"
#include "cli/StopSignals.h"
#include "core/ShownText.h"
#include "platform/CupsPrinters.h"
#include "platform/FileMoves.h"
#include "printing/DocumentPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <unistd.h>

WatchPrint::WatchPrint(const PrintOptions &options, CupsPrinters &printers)
    : m_options(options), m_printers(printers), m_rows(printers, options.printing),
      m_folder(options.watchFolder, options.extensions)
{
    m_folder.setClaimLimit(std::chrono::seconds(options.claimLimitSeconds));
    m_folder.setQuietTime(std::chrono::milliseconds(options.settleFilesMilliseconds));
    connect(&m_folder, &HotFolder::claimed, this, &WatchPrint::takeClaim);
    connect(&m_folder, &HotFolder::problem, this, &WatchPrint::say);
}

WatchPrint::~WatchPrint() = default;

void WatchPrint::start()
{
    m_reportFile = m_options.reportFile.isEmpty()
                       ? QDir(m_options.watchFolder).filePath(QStringLiteral("report.jsonl"))
                       : m_options.reportFile;
    m_folder.keepOut(m_reportFile);
    // Rows are added to those of earlier and other watchers.
    const QString problem = m_report.openForAdding(m_reportFile);
    if (!problem.isEmpty()) {
        say(problem);
        emit finished(2);
        return;
    }
    m_engine = engineFor(m_options, m_printers);
    if (const QString browserProblem = m_engine->startBrowser(); !browserProblem.isEmpty()) {
        say(browserProblem);
        emit finished(2);
        return;
    }
    // A file is printed from where it is claimed, under the name it was put there with.
    m_engine->setEntrySource(
        [this](const QString &placedPath) { return m_folder.claimedPath(placedPath); });
    m_session = std::make_unique<PrintSession>(m_printers, *m_engine);
    if (!m_options.printing) {
        m_printers.useOptionsAlone(m_options.jobOptions);
        startWatching();
        return;
    }
    m_session->checkPrinter(m_options.printer, [this](PrintSession::PrinterCheck check) {
        const QString problem = printerProblem(check, m_options.printer);
        if (!problem.isEmpty()) {
            say(problem);
            emit finished(3);
            return;
        }
        m_printers.setJobSettings({m_options.printer, m_options.jobOptions, true});
        startWatching();
    });
}

void WatchPrint::startWatching()
{
    const QString problem = m_folder.start();
    if (!problem.isEmpty()) {
        say(problem);
        emit finished(2);
        return;
    }
    m_stopSignals = std::make_unique<StopSignals>();
    connect(m_stopSignals.get(), &StopSignals::received, this, &WatchPrint::onStopSignal);
    if (!m_options.pdfDir.isEmpty()) {
        m_session->setBeforePrinting([this](const PrintSession::EntryResult &result) {
            const QString written = writePdf(result);
            return written.isEmpty() ? QStringLiteral("pdf-not-written") : QString();
        });
    }
    connect(m_session.get(), &PrintSession::entryFinished, this, &WatchPrint::recordResult);
    connect(m_session.get(), &PrintSession::finished, this, &WatchPrint::end);
    PrintSession::Run run =
        runFor(m_options, {[this] { return int(m_claimed.size()); },
                           [this](int position) { return m_claimed.at(position - 1); }});
    run.open = true;
    m_session->start(std::move(run));
    if (!m_options.quiet)
        say(QStringLiteral("watching ") + QDir(m_options.watchFolder).absolutePath());
    askForMore();
}

void WatchPrint::askForMore()
{
    // As many as the engine works on at once, and one more: the other
    // watchers of the folder get their share.
    const int atWork = int(m_claimed.size()) - m_finished;
    m_folder.setWanted(m_stopping ? 0 : m_engine->pagesInFlight() + 1 - atWork);
}

void WatchPrint::takeClaim(const QString &claimedPath)
{
    m_claimed.append(claimedPath);
    m_session->addPositions({int(m_claimed.size())});
}

QString WatchPrint::writePdf(const PrintSession::EntryResult &result)
{
    // Named after the file, never over an earlier PDF: watchers and runs
    // that went before may have written one of the same name.
    const QByteArray name = QFile::encodeName(QFileInfo(result.entryText).fileName()) + ".pdf";
    // Room for the ".XXXXXX" of the file the PDF is written to first.
    const qsizetype limit = FileMoves::NameLimit - 7;
    const QDir folder(m_options.pdfDir);
    for (int number = 1; number < 10000; ++number) {
        const QString path = folder.filePath(
            QFile::decodeName(number == 1 ? FileMoves::fittedName(name, limit)
                                          : FileMoves::numberedName(name, number, limit)));
        QFile reserved(path);
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (reserved.exists())
                continue;
            return QString();
        }
        reserved.close();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(result.pdf) != result.pdf.size() ||
            !file.commit()) {
            QFile::remove(path);
            return QString();
        }
        m_pdfs.insert(result.position, path);
        return path;
    }
    return QString();
}

void WatchPrint::recordResult(const PrintSession::EntryResult &result)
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
            m_pdfs.remove(result.position);
            m_folder.handBack(result.entryText);
        }
        if (m_status != NoPrinter)
            say(printerProblem(check, m_options.printer) + QStringLiteral("; the files stay in ") +
                m_folder.folder());
        m_status = NoPrinter;
        if (!std::exchange(m_stopping, true)) {
            askForMore();
            m_session->stop();
        }
    }
    if (m_ending && m_refused.isEmpty())
        end();
}

void WatchPrint::record(const PrintSession::EntryResult &result)
{
    QJsonObject row = m_rows.resultRow(result, m_pdfs.take(result.position));
    const bool printed = ReportRows::printed(row);
    QString problem;
    const QString moved = m_folder.finish(result.entryText, printed, &problem);
    if (moved.isEmpty()) {
        row.insert(QLatin1String("move_problem"), problem);
        say(QStringLiteral("cannot move %1 on: %2; it stays where it is and is not printed again")
                .arg(result.entryText, problem));
    } else {
        row.insert(QLatin1String("moved_to"), moved);
    }
    if (!m_reportFailed && !m_report.append(row)) {
        m_reportFailed = true;
        say(QStringLiteral("cannot write the report ") + m_reportFile);
    }
    if (!m_options.quiet) {
        const QString reason = row.value(QLatin1String("reason")).toString();
        say(row.value(QLatin1String("outcome")).toString() +
            (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')) +
            QStringLiteral(": ") + row.value(QLatin1String("entry")).toString());
    }
}

void WatchPrint::onStopSignal(int count)
{
    if (count == 1) {
        m_stopping = true;
        askForMore();
        if (!m_options.quiet)
            say(QStringLiteral("stopping after the documents at work"));
        m_session->stop();
        return;
    }
    // Claimed files not finished go back for the next watcher.
    m_folder.stop();
    std::fflush(nullptr);
    // Nothing of the browser outlives the program.
    if (m_engine)
        m_engine->endBrowserNow();
    ::_exit(130);
}

void WatchPrint::end()
{
    // A printer check still out decides where its files go.
    m_ending = true;
    if (!m_refused.isEmpty())
        return;
    m_folder.stop();
    emit finished(m_status);
}

void WatchPrint::say(const QString &text) const
{
    std::fprintf(stderr, "quillmoor-print: %s\n", qPrintable(ShownText::forTerminal(text)));
}

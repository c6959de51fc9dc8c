/*
 * Builds report rows directly as JSON objects. rowFor gives the fields every entry has, resultRow
 * builds on it for an entry the session finished, and printed reads a row's outcome back. The
 * verdict rules follow the same order as ReportRow::ofResult.
 */
#include "cli/ReportRows.h"

#include "core/ShownText.h"
#include "platform/Printers.h"
#include "printing/DocumentPrinter.h"
#include "printing/PdfPages.h"

#include <QPageLayout>

QJsonObject ReportRows::rowFor(int position, const QString &entryText, const QString &outcome)
{
    QJsonObject row;
    row.insert(QLatin1String("index"), position);
    // Both the entry and its url drop any password before they go into the report.
    row.insert(QLatin1String("entry"), ShownText::withoutPassword(entryText));
    row.insert(QLatin1String("url"),
               DocumentPrinter::urlForEntry(entryText).toString(QUrl::RemovePassword));
    row.insert(QLatin1String("outcome"), outcome);
    return row;
}

bool ReportRows::printed(const QJsonObject &row)
{
    const QString outcome = row.value(QLatin1String("outcome")).toString();
    // A written PDF without printing counts as done, just as a printed one does.
    return outcome == QLatin1String("printed") || outcome == QLatin1String("written");
}

QJsonObject ReportRows::resultRow(const PrintSession::EntryResult &result,
                                  const QString &pdfPath) const
{
    const DocumentOutcome &outcome = result.outcome;
    // Starts with an empty outcome that is replaced once the verdict is decided; the url is
    // replaced by the address actually loaded.
    QJsonObject report = rowFor(result.position, result.entryText, QString());
    report.insert(QLatin1String("url"),
                  (outcome.shownUrl.isEmpty() ? outcome.url : outcome.shownUrl)
                      .toString(QUrl::RemovePassword));
    QString verdict = m_printing ? QStringLiteral("printed") : QStringLiteral("written");
    // The load reason wins over the wait problem; later branches may replace either.
    QString reason = outcome.loadReason.isEmpty() ? outcome.waitProblem : outcome.loadReason;
    // Checked in order: skipped, then no PDF because no page was in range, then no PDF at all.
    if (result.skipped) {
        verdict = QStringLiteral("skipped");
    } else if (result.pdf.isEmpty() && outcome.noPagesInRange) {
        verdict = QStringLiteral("skipped");
        reason = QStringLiteral("no-pages-in-range");
    } else if (result.pdf.isEmpty()) {
        verdict = QStringLiteral("failed");
        reason = QStringLiteral("render-failed");
    } else {
        const PdfPages::Summary pages = PdfPages::summary(result.pdf);
        report.insert(QLatin1String("pages"), pages.count);
        // What the pages are: a page's own @page size wins over the job's.
        const QSizeF size = pages.firstPageSize;
        // A landscape A4 still matches A4; an unmatched size is written in rounded points such as
        // "612x1008pt".
        const QPageSize::PageSizeId paper =
            QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyOrientationMatch);
        report.insert(
            QLatin1String("paper"),
            paper == QPageSize::Custom
                ? QStringLiteral("%1x%2pt").arg(qRound(size.width())).arg(qRound(size.height()))
                : QPageSize::key(paper));
        report.insert(QLatin1String("orientation"), size.width() > size.height()
                                                        ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait"));
        report.insert(QLatin1String("pdf_bytes"), result.pdf.size());
        // Kept back: the row fails with that reason, and no pdf path is written even when one was
        // given.
        if (!result.keptBack.isEmpty()) {
            verdict = QStringLiteral("failed");
            reason = result.keptBack;
        } else if (!pdfPath.isEmpty()) {
            report.insert(QLatin1String("pdf"), pdfPath);
        }
        if (outcome.jobAccepted()) {
            report.insert(QLatin1String("job_id"), outcome.jobId);
        } else if (m_printing && result.keptBack.isEmpty()) {
            verdict = QStringLiteral("failed");
            reason = QStringLiteral("printer-refused: ") + outcome.jobProblem;
        }
    }
    // Inserted last because the branches above may change the verdict.
    report.insert(QLatin1String("outcome"), verdict);
    if (!reason.isEmpty())
        report.insert(QLatin1String("reason"), reason);
    // From the start of its loading, which may have been while others printed.
    const qint64 took = outcome.loadStarted.isValid() ? outcome.loadStarted.elapsed() : 0;
    // Always written, 0 when loading never started.
    report.insert(QLatin1String("seconds"), double(took) / 1000.0);
    return report;
}

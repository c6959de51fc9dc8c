/*
 * Turns an entry into its report row, either from the verdict alone for an entry never tried, or
 * from a finished session result. In the latter case it decides the verdict and reason and, when a
 * PDF exists, fills in its pages, paper, orientation and size. verdictName and outcomeText give
 * the words a person reads, and toJson writes only the fields that hold something.
 */
#include "cli/ReportRow.h"

#include "core/ShownText.h"
#include "printing/DocumentPrinter.h"
#include "printing/PdfPages.h"

#include <QPageSize>

// Nothing was loaded, so the url comes from the entry text itself; pages and seconds stay empty,
// and toJson leaves them out.
ReportRow ReportRow::notReached(int position, const QString &entryText, Verdict verdict)
{
    ReportRow row;
    row.position = position;
    row.entry = ShownText::withoutPassword(entryText);
    row.url = DocumentPrinter::urlForEntry(entryText).toString(QUrl::RemovePassword);
    row.verdict = verdict;
    return row;
}

ReportRow ReportRow::ofResult(const PrintSession::EntryResult &result, bool printing,
                              const QString &pdfPath)
{
    const DocumentOutcome &outcome = result.outcome;
    ReportRow row;
    row.position = result.position;
    row.entry = ShownText::withoutPassword(result.entryText);
    // The address the document came from, not the one the entry names.
    row.url = (outcome.shownUrl.isEmpty() ? outcome.url : outcome.shownUrl)
                  .toString(QUrl::RemovePassword);
    row.verdict = printing ? Verdict::Printed : Verdict::Written;
    // The load reason wins; otherwise the wait problem's code is used. Later branches may replace
    // it, and a printed row that keeps a reason counts as printed not as asked.
    row.reason = outcome.loadReason.isNone() ? DocumentOutcome::waitProblemCode(outcome.waitProblem)
                                             : outcome.loadReason.code();
    // Checked in order: skipped first, then no PDF because no page fell in range, then no PDF at
    // all. Only with a PDF are pages summarised.
    if (result.skipped) {
        row.verdict = Verdict::Skipped;
    } else if (result.pdf.isEmpty() && outcome.noPagesInRange) {
        row.verdict = Verdict::Skipped;
        row.reason = QStringLiteral("no-pages-in-range");
    } else if (result.pdf.isEmpty()) {
        row.verdict = Verdict::Failed;
        row.reason = QStringLiteral("render-failed");
    } else {
        const PdfPages::Summary pages = PdfPages::summary(result.pdf);
        row.pages = pages.count;
        // What the pages are: a page's own @page size wins over the job's.
        const QSizeF size = pages.firstPageSize;
        // With fuzzy orientation a landscape A4 of 842x595pt still matches A4; a size matching
        // nothing is Custom and is written with rounded points, e.g. "612x1008pt".
        const QPageSize::PageSizeId paper =
            QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyOrientationMatch);
        row.paper =
            paper == QPageSize::Custom
                ? QStringLiteral("%1x%2pt").arg(qRound(size.width())).arg(qRound(size.height()))
                : QPageSize::key(paper);
        // Equal sides count as portrait.
        row.landscape = size.width() > size.height();
        row.pdfBytes = result.pdf.size();
        // A PDF that was made but kept back fails with the keep-back reason and gets no pdf path,
        // though its page facts stay in the row.
        if (!result.keptBack.isEmpty()) {
            row.verdict = Verdict::Failed;
            row.reason = result.keptBack;
        } else {
            row.pdf = pdfPath;
        }
        // A refused job is a failure only when printing and only when nothing was kept back, so a
        // keep-back reason is never overwritten.
        if (outcome.jobAccepted()) {
            row.jobId = outcome.jobId;
        } else if (printing && result.keptBack.isEmpty()) {
            row.verdict = Verdict::Failed;
            row.reason = QStringLiteral("printer-refused: ") + outcome.jobProblem;
        }
    }
    // From the start of its loading, which may have been while others printed.
    const qint64 took = outcome.loadStarted.isValid() ? outcome.loadStarted.elapsed() : 0;
    // Always set here, 0 when loading never started, so every result row carries seconds.
    row.seconds = double(took) / 1000.0;
    return row;
}

QString ReportRow::verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Printed:
        return QStringLiteral("printed");
    case Verdict::Written:
        return QStringLiteral("written");
    case Verdict::Skipped:
        return QStringLiteral("skipped");
    case Verdict::Failed:
        return QStringLiteral("failed");
    case Verdict::Stopped:
        return QStringLiteral("stopped");
    case Verdict::NotStarted:
        break;
    }
    // Reached for NotStarted, and for any value no case names.
    return QStringLiteral("not-started");
}

QString ReportRow::outcomeText() const
{
    const QString verdictText = verdictName(verdict);
    // E.g. verdict Failed with reason "timeout" gives "failed (timeout)".
    return reason.isEmpty() ? verdictText : verdictText + QStringLiteral(" (") + reason + ')';
}

QJsonObject ReportRow::toJson() const
{
    QJsonObject json;
    json.insert(QLatin1String("index"), position);
    json.insert(QLatin1String("entry"), entry);
    json.insert(QLatin1String("url"), url);
    json.insert(QLatin1String("outcome"), verdictName(verdict));
    if (!reason.isEmpty())
        json.insert(QLatin1String("reason"), reason);
    // Pages is set only for a rendered document, so paper, orientation and size are written
    // together or not at all.
    if (pages) {
        json.insert(QLatin1String("pages"), *pages);
        json.insert(QLatin1String("paper"), paper);
        json.insert(QLatin1String("orientation"),
                    landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        json.insert(QLatin1String("pdf_bytes"), pdfBytes);
    }
    if (!pdf.isEmpty())
        json.insert(QLatin1String("pdf"), pdf);
    // Ids of 0 or below mean no accepted job and are left out.
    if (jobId > 0)
        json.insert(QLatin1String("job_id"), jobId);
    if (jobState)
        json.insert(QLatin1String("job_state"), jobStateName(*jobState));
    // Absent for rows of entries never tried.
    if (seconds)
        json.insert(QLatin1String("seconds"), *seconds);
    if (!movedTo.isEmpty())
        json.insert(QLatin1String("moved_to"), movedTo);
    if (!moveProblem.isEmpty())
        json.insert(QLatin1String("move_problem"), moveProblem);
    return json;
}

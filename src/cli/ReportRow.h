#pragma once

#include "platform/JobState.h"
#include "printing/PrintSession.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One entry's row of the JSON Lines report, as the run knows it; made into
// JSON only when it is written.
struct ReportRow
{
    enum class Verdict { Printed, Written, Skipped, Failed, Stopped, NotStarted };

    int position = 0;
    // As given, without its password.
    QString entry;
    QString url;
    Verdict verdict = Verdict::NotStarted;
    // What went wrong, as a short code ("timeout", "http-404",
    // "render-failed", ...); "" when nothing did.
    QString reason;
    // Of a rendered document: its pages, their paper ("A4", "612x1008pt")
    // and orientation, the PDF's size, and where it was written.
    std::optional<int> pages;
    QString paper;
    bool landscape = false;
    qint64 pdfBytes = 0;
    QString pdf;
    int jobId = 0;
    // Followed to the end with --wait-jobs.
    std::optional<JobState> jobState;
    // From the start of its loading; none for an entry never tried.
    std::optional<double> seconds;
    // Where a watched file went, or why it could not.
    QString movedTo;
    QString moveProblem;

    // The row of an entry that got no further than the verdict.
    static ReportRow notReached(int position, const QString &entryText, Verdict verdict);
    // The row of an entry the print session is done with; pdfPath is where
    // its PDF was written ("" for none).
    static ReportRow ofResult(const PrintSession::EntryResult &result, bool printing,
                              const QString &pdfPath);

    // Printed (or written) as itself.
    bool printed() const { return verdict == Verdict::Printed || verdict == Verdict::Written; }
    // Printed, but not as asked: an error page, a page still busy, a
    // selector that never came.
    bool printedNotAsAsked() const { return printed() && !reason.isEmpty(); }

    // "printed", "written", "skipped", "failed", "stopped", "not-started".
    static QString verdictName(Verdict verdict);
    // The verdict with its reason, as a person reads it: "failed (timeout)".
    QString outcomeText() const;
    QJsonObject toJson() const;
};

#pragma once

#include "printing/LoadReason.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>

// What became of one entry: whether its document loaded, and whether the
// print service accepted a job for it.
struct DocumentOutcome
{
    // The address the entry was loaded from.
    QUrl url;
    // The address of the document printed, after redirects; empty when an
    // empty page took its place.
    QUrl shownUrl;
    // The title of the document printed, as the engine gives it.
    QString title;
    // Started when the entry began to load, which may be before its turn.
    QElapsedTimer loadStarted;
    // The document finished loading within the load limit.
    bool loaded = false;
    // Why it did not, for a person; empty when it did.
    QString loadProblem;
    // The same as a kind; none when loaded.
    LoadReason loadReason;
    // What the page was not given before it was printed as it stood.
    enum class WaitProblem {
        None,
        Unsettled,       // its scripts were still at work at the settle limit
        SelectorMissing, // the element waited for never came
    };
    WaitProblem waitProblem = WaitProblem::None;
    // Why no PDF was made of it, for a person; empty when one was.
    QString renderProblem;
    // None of the pages asked for (-P) is in the document: nothing to print.
    bool noPagesInRange = false;
    // The print service's id of the accepted job; 0 when none was accepted.
    int jobId = 0;
    // Why the print service accepted no job for the PDF; empty otherwise.
    QString jobProblem;

    // "unsettled", "selector-missing"; "" for none.
    static QString waitProblemCode(WaitProblem problem)
    {
        switch (problem) {
        case WaitProblem::Unsettled:
            return QStringLiteral("unsettled");
        case WaitProblem::SelectorMissing:
            return QStringLiteral("selector-missing");
        case WaitProblem::None:
            break;
        }
        return QString();
    }

    bool jobAccepted() const { return jobId > 0; }
};

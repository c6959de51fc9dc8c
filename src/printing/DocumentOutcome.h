#pragma once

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
    // The same as a short code for reports: "not-found", "http-404",
    // "http-401", "timeout", "refused" (no connection, or an address the
    // engine does not show), "tls", "not-a-document" (a download),
    // "not-responding", "load-failed"; empty when loaded.
    QString loadReason;
    // Printed as it stood, for a short code in reports: "unsettled" (its
    // scripts were still at work at the settle limit), "selector-missing"
    // (the element waited for never came); empty otherwise.
    QString waitProblem;
    // None of the pages asked for (-P) is in the document: nothing to print.
    bool noPagesInRange = false;
    // The print service's id of the accepted job; 0 when none was accepted.
    int jobId = 0;
    // Why no job was accepted; empty when one was.
    QString jobProblem;

    bool jobAccepted() const { return jobId > 0; }
};

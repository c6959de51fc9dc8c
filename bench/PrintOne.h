#pragma once

#include "platform/CupsPrinters.h"
#include "printing/DocumentPrinter.h"

#include <QEventLoop>

// Renders an entry, waits for its document and hands it to the printers,
// as a print run does.
inline DocumentOutcome printOne(DocumentPrinter &engine, Printers &printers, const QString &entry)
{
    DocumentPrinter::RenderedDocument rendered;
    QEventLoop loop;
    QObject::connect(&engine, &DocumentPrinter::documentRendered, &loop,
                     [&](const DocumentPrinter::RenderedDocument &document) {
                         rendered = document;
                         loop.quit();
                     });
    engine.render(entry);
    loop.exec();
    DocumentOutcome outcome = rendered.outcome;
    if (rendered.pdf.isEmpty())
        return outcome;
    printers.submitPdf(rendered.pdf, entry, &loop, [&](int jobId, const QString &problem) {
        outcome.jobId = jobId;
        outcome.jobProblem = problem;
        loop.quit();
    });
    loop.exec();
    return outcome;
}

// Makes the queue the user's default and starts a run to it, as the window
// does; false when the print service does not know it.
inline bool startRunTo(CupsPrinters &printers, const QString &queue)
{
    QEventLoop loop;
    bool known = false;
    printers.prepareRun(queue, queue, &loop, [&](const Printers::RunSetup &setup) {
        known = setup.check.exists;
        loop.quit();
    });
    loop.exec();
    return known;
}

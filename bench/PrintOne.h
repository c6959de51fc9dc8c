#pragma once

#include "core/AppError.h"
#include "platform/Printers.h"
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
    try {
        outcome.jobId = printers.printPdf(rendered.pdf, entry);
    } catch (const AppError &error) {
        outcome.jobProblem = error.description();
    }
    return outcome;
}

#pragma once

#include "core/AppError.h"
#include "platform/Printers.h"
#include "printing/DocumentPrinter.h"

// Renders an entry and hands its PDF to the printers, as a print run does.
inline DocumentOutcome printOne(DocumentPrinter &engine, Printers &printers, const QString &entry)
{
    const DocumentPrinter::RenderedDocument rendered = engine.render(entry);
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

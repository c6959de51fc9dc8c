#pragma once

#include "printing/PrintSession.h"

#include <QString>
#include <memory>

class DocumentPrinter;
struct PrintOptions;

// The print engine set up as the command line asks: limits, documents in
// flight, waits, access and look.
std::unique_ptr<DocumentPrinter> engineFor(const PrintOptions &options);

// A print run over the entries as the command line asks: destination,
// title, what to do with entries that do not load, pause.
PrintSession::Run runFor(const PrintOptions &options, PrintSession::Entries entries);

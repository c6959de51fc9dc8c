#include "cli/EngineSetup.h"

#include "cli/PrintOptions.h"
#include "platform/PageSetup.h"
#include "printing/DocumentPrinter.h"

std::unique_ptr<DocumentPrinter> engineFor(const PrintOptions &options)
{
    auto engine = std::make_unique<DocumentPrinter>(
        nullptr, std::chrono::milliseconds(options.timeoutMilliseconds),
        std::chrono::milliseconds(options.renderTimeoutMilliseconds));
    engine->setBrowserProgram(options.browser);
    // A pause after each document keeps the next from loading before it.
    engine->setPagesInFlight(options.pauseMilliseconds > 0 ? 1 : options.jobs);
    PageWaits waits;
    waits.settleLimit = std::chrono::milliseconds(options.settleMilliseconds);
    waits.waitFor = options.waitFor;
    waits.delay = std::chrono::milliseconds(options.delayMilliseconds);
    engine->setPageWaits(waits);
    PageAccess access = options.access;
    access.sites = PageAccess::sitesOf(options.entries);
    engine->setPageAccess(access);
    engine->setPageLook(options.look);
    return engine;
}

PrintSession::Run runFor(const PrintOptions &options, PrintSession::Entries entries)
{
    PrintSession::Run run;
    run.entries = std::move(entries);
    run.printer = options.printer;
    run.jobTitle = options.jobTitle;
    run.printing = options.printing;
    // PDF files alone need no print service: the page is the one asked
    // for, on the system's paper unless another is named.
    if (!run.printing)
        run.pageLayout = PageSetup::layoutFrom(PageSetup::systemPaper(), options.jobOptions);
    run.skipUnloaded = options.onError == PrintOptions::OnError::Skip;
    const int pause = options.pauseMilliseconds;
    run.pause = [pause] {
        return pause > 0 ? PauseLength{PauseLength::Kind::Pause, pause} : PauseLength();
    };
    run.pauseAfterLast = false;
    return run;
}

#pragma once

#include <QString>
#include <chrono>

// What a loaded document is given before it is printed: time to finish
// what its scripts started, an element to wait for, a fixed extra wait.
struct PageWaits
{
    static constexpr std::chrono::seconds SettleLimit{5};

    // How long the page's own work (requests, timers due meanwhile, changes
    // to the document) is waited for; zero prints at the load event.
    std::chrono::milliseconds settleLimit = SettleLimit;
    // A CSS selector: printed once an element matches it, within the load limit.
    QString waitFor;
    // Waited after all else, for pages that give no sign.
    std::chrono::milliseconds delay{0};

    bool waitsAtAll() const
    {
        return settleLimit.count() > 0 || !waitFor.isEmpty() || delay.count() > 0;
    }
};

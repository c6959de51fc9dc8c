#pragma once

#include <QString>
#include <QVariant>
#include <chrono>

// Tells whether a loaded document has finished the work its scripts
// started: a script put into every document as it is created counts the
// requests (fetch with the reading of its answer, XMLHttpRequest), the
// timers due within the settle limit and the pictures, scripts and style
// sheets added after it loaded, and notes when the document last changed.
// A page that did nothing after its load event is settled at once; one that
// did is settled once nothing is pending and it has been quiet for QuietTime.
class SettleWatch
{
public:
    static constexpr std::chrono::milliseconds QuietTime{50};

    // The script's source; it watches the top document only.
    static QString script(std::chrono::milliseconds settleLimit);
    // What the page is asked, with the selector to look for ("" for none).
    static QString question(const QString &selector);

    // The page's answer. A document that runs no scripts has no work of its
    // own pending and cannot change: what it shows is final.
    struct State
    {
        bool settled = true;
        bool found = true;
        bool final = false;
        // Nothing pending, changed lately: settled after this much more quiet.
        std::chrono::milliseconds quietLeft{0};
    };
    static State answer(const QVariant &reply, bool selectorAsked);
};

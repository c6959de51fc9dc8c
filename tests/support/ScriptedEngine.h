#pragma once

#include "printing/RenderEngine.h"

#include <QHash>
#include <QTimer>
#include <QUrl>

// An engine that answers each entry as its table says, from the event loop
// and at once: a print session's own tests run without a browser.
class ScriptedEngine : public RenderEngine
{
public:
    // What an entry renders to; an entry not named renders as a small
    // document of its own text.
    QHash<QString, RenderedDocument> answers;
    int ahead = 0;
    // What the session asked for, in order.
    QStringList rendered;
    QList<QStringList> comingNext;
    bool errorPages = true;
    int releases = 0;
    QPageLayout layout;

    void render(const QString &entryText, const QStringList &next = {}) override
    {
        rendered << entryText;
        comingNext << next;
        RenderedDocument document;
        if (answers.contains(entryText)) {
            document = answers.value(entryText);
        } else {
            document.outcome.loaded = true;
            document.pdf = "%PDF-1.4 " + entryText.toUtf8();
        }
        document.outcome.url = QUrl::fromUserInput(entryText);
        document.outcome.loadStarted.start();
        QTimer::singleShot(0, this, [this, document] { emit documentRendered(document); });
    }
    void setPageLayout(const QPageLayout &pageLayout) override { layout = pageLayout; }
    int entriesAhead() const override { return ahead; }
    void setErrorPages(bool shown) override { errorPages = shown; }
    void releasePage() override { ++releases; }
};

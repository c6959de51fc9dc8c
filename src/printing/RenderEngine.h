#pragma once

#include "printing/DocumentOutcome.h"

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QStringList>

// What a print session asks of the engine that turns entries into PDFs.
// The session never knows which engine it drives: the web engine in the
// programs, a scripted one in the session's own tests.
class RenderEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A document loaded and rendered, not yet printed.
    struct RenderedDocument
    {
        DocumentOutcome outcome;
        // Empty when it could not be rendered (outcome.renderProblem says why).
        QByteArray pdf;
    };

    // Starts loading and rendering one entry and returns; documentRendered()
    // follows, with what went wrong in its outcome. The entries in
    // comingNext (those after it, in list order) may start ahead, and a
    // later call for them takes them from there. One entry at a time.
    virtual void render(const QString &entryText, const QStringList &comingNext = {}) = 0;
    // The page documents are laid out on from now on.
    virtual void setPageLayout(const QPageLayout &layout) = 0;
    // How many entries after the current one may start ahead.
    virtual int entriesAhead() const = 0;
    // Whether an entry that cannot be loaded is still rendered (an error
    // page) or only reported.
    virtual void setErrorPages(bool rendered) = 0;
    // Lets everything at work go, as at the end of a run.
    virtual void releasePage() = 0;

signals:
    void documentRendered(const RenderEngine::RenderedDocument &document);
};

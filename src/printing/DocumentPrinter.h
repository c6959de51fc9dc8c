#pragma once

#include "platform/PageSetup.h"
#include "printing/DocumentOutcome.h"
#include "printing/PageAccess.h"
#include "printing/PageLook.h"
#include "printing/PageWaits.h"
#include "printing/RenderEngine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class DevToolsPipe;
class DocumentPage;

// The print engine: each entry is loaded into a hidden page of one browser
// (started when first needed, started again if it ends), waited for (at
// most the load limit) and rendered to PDF (at most the render limit) on
// the destination's paper.
//
// Up to pagesInFlight() hidden pages work at once: while one entry is
// waited for, the entries given as coming next load and render in the
// other pages, and their PDFs wait for their turn, so documents come out
// in the order they are asked for.
class DocumentPrinter : public RenderEngine
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds LoadLimit{60};
    static constexpr std::chrono::seconds RenderLimit{60};
    // Documents loading at once unless set otherwise.
    static constexpr int DefaultPagesInFlight = 2;
    // A hidden page and its renderer are replaced after this many documents,
    // so memory stays level over long runs.
    static constexpr int DocumentsPerPage = 50;
    // Rendered documents that may wait for their turn.
    static constexpr int ReadyLimit = 6;

    explicit DocumentPrinter(QObject *parent = nullptr,
                             std::chrono::milliseconds loadLimit = LoadLimit,
                             std::chrono::milliseconds renderLimit = RenderLimit);
    ~DocumentPrinter() override;

    // The browser program; empty: the default one.
    void setBrowserProgram(const QString &program);
    // Starts the browser now, so that a program can say at once when it
    // cannot; empty when it runs, else why not.
    QString startBrowser();

    // Ends the browser and all it started at once, as the program ends
    // without waiting for anything.
    void endBrowserNow();

    // How many entries may load at once; 1 prints strictly one after the other.
    int pagesInFlight() const { return m_pagesInFlight; }
    void setPagesInFlight(int pages);
    void setDocumentsPerPage(int documents) { m_documentsPerPage = documents; }
    // What each loaded document waits for before it is rendered.
    void setPageWaits(const PageWaits &waits);
    // What the pages are loaded with: cookies, headers, a login, a style
    // sheet, scripts on or off.
    void setPageAccess(const PageAccess &access);
    // How documents are put on paper: scale, backgrounds, pages kept.
    void setPageLook(const PageLook &look);
    // A4 portrait with 10 mm margins until a run names its page.
    void setPageLayout(const QPageLayout &layout) override { m_layout = layout; }
    // Whether an entry that cannot be loaded is still rendered (the engine's
    // error page, as the window prints it) or only reported: a local file
    // that is missing or unreadable is then decided at once, without the
    // engine.
    void setErrorPages(bool rendered) override { m_errorPages = rendered; }
    // Where an entry's document is read from when not from the entry itself
    // (a file claimed under another name); the entry's own address is the
    // one the document is shown and reported under.
    void setEntrySource(std::function<QString(const QString &entryText)> source)
    {
        m_entrySource = std::move(source);
    }
    // How many entries after the current one may start: besides those the
    // spare pages work on, a few rendered ones may wait for their turn, so a
    // long document does not hold the other pages up.
    int entriesAhead() const override
    {
        return m_pagesInFlight > 1 ? m_pagesInFlight - 1 + ReadyLimit : 0;
    }

    // Starts loading and rendering one entry and returns; documentRendered()
    // follows, with what went wrong in its outcome. The entries in
    // comingNext (those after it, in list order; none when a pause follows
    // each document) start loading in the spare pages, and a later call for
    // them takes them from there. One entry at a time.
    void render(const QString &entryText, const QStringList &comingNext = {}) override;

    // Lets the hidden pages and their renderers go, as at the end of a run;
    // the next entry starts a fresh one.
    void releasePage() override;

    // The browser's ids of the hidden pages there are.
    QStringList pageIds() const;

    // A path, absolute or relative, becomes a file URL whether the file
    // exists or not; a text with a scheme is read as a web address
    // ("about:blank" when it names nothing the engine shows).
    static QUrl urlForEntry(const QString &entryText);
    // Why an entry is never loaded and prints as an empty page: refused
    // for an empty entry or a scheme the engine does not show (mailto:,
    // ftp:, javascript:), not a document for a local pipe, device or
    // socket (never opened); none for any other entry.
    static LoadReason refusalOf(const QString &entryText);

private:
    // An entry loading or rendering in a page, or rendered and waiting for its turn.
    struct InFlight
    {
        QString entryText;
        // Where its document is read from.
        QString sourceText;
        QUrl sourceUrl;
        // The page working on it; none once its PDF has come.
        DocumentPage *page = nullptr;
        DocumentOutcome outcome;
        QByteArray pdf;
    };
    using InFlightPtr = std::shared_ptr<InFlight>;

    void keepInFlight(const QStringList &wanted);
    void startComingEntries();
    void takeResult(DocumentPage &page);
    void keepResult(InFlight &entry, DocumentPage &page);
    // Decides an entry that names a local file which cannot be read; false
    // for any other entry.
    bool decideUnreadable(InFlight &entry) const;
    void addHeaderFooter(InFlight &entry);
    void deliver();
    void finishWith(DocumentPage &page);
    void onBrowserEvent(const QString &method, const QJsonObject &params, const QString &sessionId);

    std::unique_ptr<DevToolsPipe> m_browser;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    PageWaits m_waits;
    PageAccess m_access;
    PageLook m_look;
    QPageLayout m_layout = PageSetup::defaultLayout();
    int m_documentsPerPage = DocumentsPerPage;
    int m_pagesInFlight = 1;
    bool m_errorPages = true;
    std::function<QString(const QString &)> m_entrySource;
    // The hidden pages the entries load into.
    std::vector<std::unique_ptr<DocumentPage>> m_pages;
    // The entry printed now, then the ones given as coming next.
    QStringList m_wanted;
    // The first entries of m_wanted that have started, in the same order.
    QList<InFlightPtr> m_inFlight;
    // The entry asked for by render() and not yet delivered.
    InFlightPtr m_current;
};

#pragma once

#include "printing/DocumentOutcome.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class BoundedWait;
class HiddenWebPage;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// One hidden page of the print engine and the document it holds: loads an
// entry, waits until it and its web fonts are loaded (at most the load
// limit), asks for its PDF and waits for that (at most the render limit).
// A document that loads well goes on to its PDF by itself, so pages can
// work on the entries that follow while another one is waited for; any
// other case is settled by prepare() when the entry's turn comes. A page
// that hit a limit or failed to render is spent; releasing it ends its
// renderer, and the next document gets a fresh page.
class DocumentPage : public QObject
{
    Q_OBJECT
public:
    // How long a stopped renderer is given to be reported gone.
    static constexpr std::chrono::seconds RendererEndLimit{5};
    // How long a renderer may take to answer whether it still runs.
    static constexpr std::chrono::seconds AnswerLimit{5};

    DocumentPage(QWebEngineProfile &profile, std::chrono::milliseconds loadLimit,
                 std::chrono::milliseconds renderLimit);
    ~DocumentPage() override;

    // Starts loading the entry's address and returns; the page is rendered
    // on the layout once it and its fonts have loaded.
    void load(const QString &entryText, const QUrl &url, const QPageLayout &layout);
    // The entry loaded and not yet handed over by takePdf().
    const std::optional<QString> &entry() const { return m_entry; }

    // Waits for the document (the load limit counts from here; an empty
    // page takes its place when it cannot be printed) and asks for its PDF.
    // Returns at once when that was done before.
    void prepare(const QPageLayout &layout);
    // Whether the document loaded, and why not; filled by prepare().
    const DocumentOutcome &loadOutcome() const { return m_outcome; }
    // Waits for the PDF asked for (the render limit counts from the
    // request) and hands the entry over. Raises AppError when it cannot be
    // rendered in time.
    QByteArray takePdf();
    // The PDF asked for has come (or the request failed).
    bool pdfAnswered() const { return m_pdfAnswered; }

    bool spent() const { return m_pageSpent; }
    // Documents rendered by the hidden page since it was made.
    int documentsRendered() const { return m_documentsRendered; }
    // The renderer's process id; 0 when the page has none.
    qint64 rendererPid() const;

    // Lets the hidden page and its renderer go; the next load makes a fresh one.
    void release();
    // Pages let go in the middle of a print request, still waiting for its
    // answer: they delete themselves then and need the profile till that.
    bool hasPagesAwaitingAnswers();

signals:
    // The hidden page's renderer process ended on its own.
    void rendererGone();
    void pdfArrived();

private:
    HiddenWebPage &page();
    void waitForDocument(DocumentOutcome &outcome);
    void requestPdf(const QPageLayout &layout);
    void renderWhenFontsLoaded(int loadedAnswers);
    bool waitForLoad(BoundedWait &wait);
    bool waitForFonts(BoundedWait &wait);
    bool committedSinceLoad() const;
    void endRenderer();
    bool rendererAnswers();
    static QString failureReason(const QWebEngineLoadingInfo &info);
    QString failureSeen(const QString &otherwise) const;
    void showEmptyPage();

    QWebEngineProfile &m_profile;
    std::unique_ptr<HiddenWebPage> m_page;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    std::optional<QString> m_entry;
    // Set while the document may go on to its PDF by itself.
    std::optional<QPageLayout> m_layoutWhenLoaded;
    DocumentOutcome m_outcome;
    bool m_loadFinished = false;
    bool m_loadSucceeded = false;
    QString m_loadFailure;
    // The server asked for a login: what it sends instead is not the document.
    bool m_loginAsked = false;
    // A limit passed while this page worked: it goes after this entry.
    bool m_pageSpent = false;
    bool m_rendererGone = false;
    // A print request to the page is on its way.
    bool m_printPending = false;
    bool m_pdfRequested = false;
    bool m_pdfAnswered = false;
    QByteArray m_pdf;
    QDeadlineTimer m_renderDeadline;
    int m_documentsRendered = 0;
    QList<QPointer<HiddenWebPage>> m_parkedPages;
    QDateTime m_loadedAt;
    quint64 m_generation = 0;
};

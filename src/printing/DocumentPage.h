#pragma once

#include "printing/DocumentOutcome.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class BoundedWait;
class HiddenWebPage;
class QPageLayout;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// One hidden page of the print engine and the document it holds: loads an
// entry, waits until it and its web fonts are loaded (at most the load
// limit) and renders it to PDF (at most the render limit). A page that hit
// a limit or failed to render is spent; releasing it ends its renderer, and
// the next document gets a fresh page. Loading returns at once, so a second
// page can load the next entry while this one renders.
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

    // Starts loading the entry's address and returns.
    void load(const QUrl &url);
    // The same, for an entry whose turn comes later: the page remembers it
    // until waitForDocument() takes it.
    void loadAhead(const QString &entryText, const QUrl &url);
    // The entry loaded ahead and not yet waited for.
    const std::optional<QString> &entryAhead() const { return m_entryAhead; }

    // Waits for the document asked for last; the load limit counts from here.
    // When it cannot be printed, an empty page takes its place and the
    // outcome says why.
    void waitForDocument(DocumentOutcome &outcome);
    // Raises AppError when the document cannot be rendered in time.
    QByteArray renderPdf(const QPageLayout &layout);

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

private:
    HiddenWebPage &page();
    bool waitForLoad(BoundedWait &wait);
    bool waitForFonts(BoundedWait &wait);
    bool committedSinceLoad() const;
    void endRenderer();
    bool rendererAnswers();
    static QString failureReason(const QWebEngineLoadingInfo &info);
    void showEmptyPage();

    QWebEngineProfile &m_profile;
    std::unique_ptr<HiddenWebPage> m_page;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    std::optional<QString> m_entryAhead;
    bool m_loadFinished = false;
    bool m_loadSucceeded = false;
    QString m_loadFailure;
    // A limit passed while this page worked: it goes after this entry.
    bool m_pageSpent = false;
    bool m_rendererGone = false;
    // A print request to the page is on its way.
    bool m_printPending = false;
    int m_documentsRendered = 0;
    QList<QPointer<HiddenWebPage>> m_parkedPages;
    QDateTime m_loadedAt;
    quint64 m_generation = 0;
};

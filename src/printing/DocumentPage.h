#pragma once

#include "printing/DocumentOutcome.h"
#include "printing/PageAccess.h"
#include "printing/PageLook.h"
#include "printing/PageWaits.h"
#include "printing/SettleWatch.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HiddenWebPage;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// One hidden page of the print engine and the document it holds, as a small
// state machine: it loads an entry, waits until the document and its web
// fonts have loaded and the work its scripts started is done (see
// PageWaits), asks for its PDF and says finished() once that came or
// failed. A document that loads well goes on to its PDF by itself, so pages
// work on the entries that follow while another one is printed; any other
// case is settled once the entry's turn comes (prepare()), within the load
// limit counted from then. A page that hit a limit or failed to render is
// spent; releasing it ends its renderer, and the next document gets a fresh
// page.
class DocumentPage : public QObject
{
    Q_OBJECT
public:
    // How long a stopped renderer is given to be reported gone.
    static constexpr std::chrono::seconds RendererEndLimit{5};
    // How long a renderer may take to answer whether it still runs.
    static constexpr std::chrono::seconds AnswerLimit{5};

    // What became of the document: its outcome, and its PDF or why there is none.
    struct Result
    {
        DocumentOutcome outcome;
        QByteArray pdf;
        QString renderProblem;
    };

    // How often a document is asked whether its work is done.
    static constexpr std::chrono::milliseconds SettlePoll{25};

    DocumentPage(QWebEngineProfile &profile, std::chrono::milliseconds loadLimit,
                 std::chrono::milliseconds renderLimit, const PageWaits &waits = PageWaits());
    ~DocumentPage() override;

    // What documents loaded from now on wait for; lets the current one go.
    void setWaits(const PageWaits &waits);
    // What they are loaded with (a login, a style sheet, scripts on or
    // off); lets the current one go.
    void setAccess(const PageAccess &access);
    // How they are put on paper; lets the current one go.
    void setLook(const PageLook &look);

    // Starts loading the entry's address and returns; the page is rendered
    // on the layout once it and its fonts have loaded.
    void load(const QString &entryText, const QUrl &url, const QPageLayout &layout);
    // The entry loaded and not yet handed over by takeResult().
    const std::optional<QString> &entry() const { return m_entry; }

    // The entry's turn has come: the load limit counts from now, and a
    // document that cannot be printed is replaced by an empty page.
    void prepare(const QPageLayout &layout);
    // finished() was emitted and the result not yet taken.
    bool hasResult() const { return m_stage == Stage::Done; }
    Result takeResult();

    bool spent() const { return m_pageSpent; }
    // Documents rendered by the hidden page since it was made.
    int documentsRendered() const { return m_documentsRendered; }
    // The renderer's process id; 0 when the page has none.
    qint64 rendererPid() const;

    // Lets the hidden page and its renderer go; the next load makes a fresh one.
    void release();
    // Lets them go for good, at once, as the engine ends.
    void close();
    // Pages let go in the middle of a print request, or with a renderer
    // being ended: they delete themselves then and need the profile till that.
    bool hasPagesAwaitingAnswers();

signals:
    void finished();

private:
    enum class Stage {
        Idle,
        Loading,      // the document loads (and may go on to its PDF by itself)
        Settling,     // at its turn: what to print is being decided
        Waiting,      // loaded: its scripts' work, an element or a delay is waited for
        ShowingBlank, // an empty page takes the document's place
        Rendering,    // the PDF has been asked for
        Done,         // finished() was emitted
    };

    HiddenWebPage &page();
    void onLoadFinished(bool ok);
    void afterLoad();
    void onRendererGone();
    void afterRendererGone();
    void onLoadLimit();
    void onStepLimit();
    void settle();
    void pollFonts(int loadedAnswers);
    void fontsSettled();
    void afterFonts();
    void startWaiting();
    void pollSettled();
    void settleAnswered(const QVariant &reply);
    void stopWaiting();
    void checkRendererAnswers();
    void rendererSilent();
    void showEmptyPage();
    void requestPdf();
    void finishRendering(bool answered, const QByteArray &pdf);
    bool committedSinceLoad() const;
    void dropPage();
    void rendererEnded();
    // Runs next once no renderer this page ended is still going.
    void whenRendererEnded(std::function<void()> next);
    static QString failureReason(const QWebEngineLoadingInfo &info);
    QString failureSeen(const QString &otherwise) const;

    QWebEngineProfile &m_profile;
    std::unique_ptr<HiddenWebPage> m_page;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    PageWaits m_waits;
    PageAccess m_access;
    PageLook m_look;
    // The login was given for this document: asked again, it was refused.
    bool m_loginGiven = false;
    // Since the document was ready but for the work of its scripts.
    QElapsedTimer m_waitClock;
    bool m_settleAsked = false;
    SettleWatch::State m_lastSettleState;
    // Where the page's work stood at the fonts' last answer, while that is handled.
    std::optional<QVariant> m_settleAnswer;
    Stage m_stage = Stage::Idle;
    std::optional<QString> m_entry;
    QPageLayout m_layout;
    // Set while a document that loaded well may go on to its PDF by itself.
    bool m_rendersByItself = false;
    bool m_atTurn = false;
    bool m_fontsPolling = false;
    bool m_timedOut = false;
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
    QByteArray m_pdf;
    QString m_renderProblem;
    // The load limit, from the entry's turn; and the limit of the step at work.
    QTimer m_loadTimer;
    QTimer m_stepTimer;
    int m_documentsRendered = 0;
    QList<QPointer<HiddenWebPage>> m_parkedPages;
    // The page whose renderer was ended, until that is reported.
    HiddenWebPage *m_endingPage = nullptr;
    QTimer m_endTimer;
    std::function<void()> m_afterRendererEnded;
    bool m_closing = false;
    QDateTime m_loadedAt;
    // Answers of the engine carry the generation they were asked in.
    quint64 m_generation = 0;
};

#pragma once

#include "printing/DocumentOutcome.h"
#include "printing/PageAccess.h"
#include "printing/PageLook.h"
#include "printing/PageWaits.h"
#include "printing/SettleWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPageLayout>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BrowserTab;
class DevToolsPipe;

// One hidden page of the print engine and the document it holds, as a small
// state machine: it loads an entry, waits until the document and its web
// fonts have loaded and the work its scripts started is done (see
// PageWaits), asks for its PDF and says finished() once that came or
// failed. A document that loads well goes on to its PDF by itself, so pages
// work on the entries that follow while another one is printed; any other
// case is settled once the entry's turn comes (prepare()), within the load
// limit counted from then. A page that hit a limit or failed to render is
// spent; releasing it closes it with its renderer, and the next document
// gets a fresh page.
class DocumentPage : public QObject
{
    Q_OBJECT
public:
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

    DocumentPage(DevToolsPipe &browser, std::chrono::milliseconds loadLimit,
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
    void load(const QUrl &url, const QPageLayout &layout);

    // The entry's turn has come: the load limit counts from now, and a
    // document that cannot be printed is replaced by an empty page.
    void prepare(const QPageLayout &layout);
    // finished() was emitted and the result not yet taken.
    bool hasResult() const { return m_stage == Stage::Done; }
    Result takeResult();

    bool spent() const { return m_pageSpent; }
    // Documents rendered by the hidden page since it was made.
    int documentsRendered() const { return m_documentsRendered; }
    // The browser's id of the hidden page; empty when there is none.
    QString pageId() const;

    // Lets the hidden page and its renderer go; the next load makes a fresh one.
    void release();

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

    BrowserTab &page();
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
    LoadReason failureSeen(LoadReason otherwise) const;

    DevToolsPipe &m_browser;
    std::unique_ptr<BrowserTab> m_page;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    PageWaits m_waits;
    PageAccess m_access;
    PageLook m_look;
    // Since the document was ready but for the work of its scripts.
    QElapsedTimer m_waitClock;
    bool m_settleAsked = false;
    SettleWatch::State m_lastSettleState;
    // Where the page's work stood at the fonts' last answer, while that is handled.
    std::optional<QVariant> m_settleAnswer;
    Stage m_stage = Stage::Idle;
    QPageLayout m_layout;
    // Set while a document that loaded well may go on to its PDF by itself.
    bool m_rendersByItself = false;
    bool m_atTurn = false;
    bool m_fontsPolling = false;
    bool m_timedOut = false;
    DocumentOutcome m_outcome;
    bool m_loadFinished = false;
    bool m_loadSucceeded = false;
    // A limit passed while this page worked: it goes after this entry.
    bool m_pageSpent = false;
    bool m_rendererGone = false;
    QByteArray m_pdf;
    QString m_renderProblem;
    // The load limit, from the entry's turn; and the limit of the step at work.
    QTimer m_loadTimer;
    QTimer m_stepTimer;
    int m_documentsRendered = 0;
    // Answers of the engine carry the generation they were asked in.
    quint64 m_generation = 0;
};

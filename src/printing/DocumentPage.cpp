#include "printing/DocumentPage.h"

#include "printing/BrowserTab.h"
#include "printing/SettleWatch.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Whether the document's web fonts have loaded ("loaded" when they have),
// and with it whether the page's work is done, so that a page whose fonts
// are in asks nothing more before its PDF.
QString fontsStatus(const QString &settleQuestion)
{
    return QStringLiteral("[document.fonts ? document.fonts.status : 'loaded', %1]")
        .arg(settleQuestion);
}

// A document that runs no scripts (a saved .mhtml archive) answers every
// query with nothing: it has no script to ask for fonts either, so what it
// shows is final.
bool fontsReady(const QVariant &answer)
{
    return !answer.isValid() || answer.toList().value(0).toString() == QLatin1String("loaded");
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

DocumentPage::DocumentPage(DevToolsPipe &browser, std::chrono::milliseconds loadLimit,
                           std::chrono::milliseconds renderLimit, const PageWaits &waits)
    : m_browser(browser), m_loadLimit(loadLimit), m_renderLimit(renderLimit)
{
    setWaits(waits);
    m_loadTimer.setSingleShot(true);
    m_stepTimer.setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, &DocumentPage::onLoadLimit);
    connect(&m_stepTimer, &QTimer::timeout, this, &DocumentPage::onStepLimit);
}

DocumentPage::~DocumentPage() = default;

void DocumentPage::setWaits(const PageWaits &waits)
{
    release();
    m_waits = waits;
    // The page's own work is waited for within the load limit.
    m_waits.settleLimit = std::min(m_waits.settleLimit, m_loadLimit);
}

void DocumentPage::setAccess(const PageAccess &access)
{
    release();
    m_access = access;
}

void DocumentPage::setLook(const PageLook &look)
{
    release();
    m_look = look;
}

BrowserTab &DocumentPage::page()
{
    if (!m_page) {
        BrowserTab::Setup setup;
        setup.access = m_access;
        if (m_access.scripts && (m_waits.settleLimit.count() > 0 || !m_waits.waitFor.isEmpty()))
            setup.watchScript = SettleWatch::script(m_waits.settleLimit);
        setup.media = m_look.media;
        m_page = std::make_unique<BrowserTab>(m_browser, setup);
        connect(m_page.get(), &BrowserTab::loadFinished, this, &DocumentPage::onLoadFinished);
        // A renderer that died (out of memory on a huge page) answers nothing
        // more: the step waiting for it goes on at once.
        connect(m_page.get(), &BrowserTab::rendererGone, this, &DocumentPage::onRendererGone);
        m_pageSpent = false;
        m_rendererGone = false;
        m_documentsRendered = 0;
    }
    return *m_page;
}

QString DocumentPage::pageId() const
{
    return m_page ? m_page->targetId() : QString();
}

void DocumentPage::release()
{
    m_stage = Stage::Idle;
    m_rendersByItself = false;
    m_atTurn = false;
    m_fontsPolling = false;
    m_settleAsked = false;
    m_loadTimer.stop();
    m_stepTimer.stop();
    m_pdf.clear();
    m_renderProblem.clear();
    dropPage();
}

void DocumentPage::dropPage()
{
    // Answers still on their way belong to the page that goes.
    ++m_generation;
    if (m_page) {
        // What a page that goes says from now on is no news of this document;
        // it is never deleted from inside one of its own signals. Closing it
        // ends its renderer, also one stuck in a script.
        disconnect(m_page.get(), nullptr, this, nullptr);
        m_page.release()->deleteLater();
    }
    m_pageSpent = false;
}

void DocumentPage::load(const QUrl &url, const QPageLayout &layout)
{
    ++m_generation;
    m_layout = layout;
    m_stage = Stage::Loading;
    m_rendersByItself = true;
    m_atTurn = false;
    m_fontsPolling = false;
    m_settleAsked = false;
    m_timedOut = false;
    m_loadTimer.stop();
    m_stepTimer.stop();
    m_outcome = DocumentOutcome();
    m_outcome.loadStarted.start();
    m_loadFinished = false;
    m_loadSucceeded = false;
    m_pdf.clear();
    m_renderProblem.clear();
    page().load(url);
}

void DocumentPage::onLoadFinished(bool ok)
{
    m_loadFinished = true;
    m_loadSucceeded = ok;
    // Handled once the page's own signal has returned.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation)
            afterLoad();
    });
}

void DocumentPage::afterLoad()
{
    if (m_stage == Stage::ShowingBlank) {
        m_stepTimer.stop();
        requestPdf();
        return;
    }
    if (m_stage != Stage::Loading || m_fontsPolling || !m_loadFinished)
        return;
    if (m_loadSucceeded && m_rendersByItself && committedSinceLoad())
        pollFonts(0);
    else if (m_atTurn)
        settle();
}

void DocumentPage::onRendererGone()
{
    m_rendererGone = true;
    m_pageSpent = true;
    // Handled once the page's own signal has returned: the page may go then.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation)
            afterRendererGone();
    });
}

void DocumentPage::afterRendererGone()
{
    switch (m_stage) {
    case Stage::Loading:
        m_fontsPolling = false;
        if (m_atTurn)
            settle();
        return;
    case Stage::Settling:
        if (m_fontsPolling) {
            m_fontsPolling = false;
            afterFonts();
        } else {
            m_stepTimer.stop();
            rendererSilent();
        }
        return;
    case Stage::Waiting:
        m_settleAsked = false;
        m_stepTimer.stop();
        rendererSilent();
        return;
    case Stage::ShowingBlank:
        m_stepTimer.stop();
        requestPdf();
        return;
    case Stage::Rendering:
        m_stepTimer.stop();
        finishRendering(false, QByteArray());
        return;
    case Stage::Idle:
    case Stage::Done:
        return;
    }
}

void DocumentPage::prepare(const QPageLayout &layout)
{
    if (m_atTurn || (m_stage != Stage::Loading && m_stage != Stage::Waiting))
        return;
    m_atTurn = true;
    m_layout = layout;
    m_loadTimer.start(m_loadLimit);
    if (m_stage == Stage::Waiting)
        return;
    if (m_rendererGone || (m_loadFinished && !m_fontsPolling))
        settle();
}

void DocumentPage::onLoadLimit()
{
    m_timedOut = true;
    if (m_stage == Stage::Waiting) {
        stopWaiting();
    } else if (m_stage == Stage::Loading) {
        settle();
    } else if (m_stage == Stage::Settling && m_fontsPolling) {
        m_fontsPolling = false;
        m_pageSpent = true;
        afterFonts();
    }
}

void DocumentPage::onStepLimit()
{
    switch (m_stage) {
    case Stage::Settling:
        rendererSilent();
        return;
    case Stage::Waiting:
        // The page did not answer whether its work is done: its renderer is stuck.
        m_settleAsked = false;
        m_pageSpent = true;
        rendererSilent();
        return;
    case Stage::ShowingBlank:
        m_pageSpent = true;
        requestPdf();
        return;
    case Stage::Rendering:
        finishRendering(false, QByteArray());
        return;
    case Stage::Idle:
    case Stage::Loading:
    case Stage::Done:
        return;
    }
}

void DocumentPage::settle()
{
    m_stage = Stage::Settling;
    m_rendersByItself = false;
    m_fontsPolling = false;
    const bool finished = m_loadFinished && !m_rendererGone;
    if (m_rendererGone) {
        m_outcome.loadProblem = QStringLiteral("The web engine could not hold the document");
        m_outcome.loadReason = LoadReason::Kind::NotResponding;
    } else if (!finished) {
        m_pageSpent = true;
        if (m_page)
            m_page->stopLoading();
        m_outcome.loadProblem =
            QStringLiteral("The document did not load within %1 seconds").arg(seconds(m_loadLimit));
        m_outcome.loadReason = LoadReason::Kind::Timeout;
    } else if (!m_loadSucceeded) {
        m_outcome.loadProblem = QStringLiteral("The document could not be loaded");
        m_outcome.loadReason = failureSeen(LoadReason::Kind::LoadFailed);
    }
    if (m_rendererGone || !committedSinceLoad()) {
        // Nothing new is shown (no answer yet, a download, a refused
        // address): never print the previous document again in its place.
        if (m_outcome.loadProblem.isEmpty()) {
            m_outcome.loadProblem = QStringLiteral("The address shows no document");
            m_outcome.loadReason = failureSeen(LoadReason::Kind::Refused);
        }
        m_loadTimer.stop();
        showEmptyPage();
        return;
    }
    m_outcome.shownUrl = page().url();
    if (!finished) {
        afterFonts();
        return;
    }
    m_outcome.loaded = m_loadSucceeded;
    if (m_timedOut) {
        m_pageSpent = true;
        afterFonts();
        return;
    }
    // The fonts have what is left of the load limit.
    pollFonts(0);
}

void DocumentPage::pollFonts(int loadedAnswers)
{
    // Loaded twice in a row: a font that the page's load handlers asked for
    // in a task of their own has started loading by the second answer.
    m_fontsPolling = true;
    page().evaluate(fontsStatus(SettleWatch::question(m_waits.waitFor)),
                    [self = QPointer<DocumentPage>(this), loadedAnswers,
                     generation = m_generation](const QVariant &answer) {
                        if (!self || generation != self->m_generation || !self->m_fontsPolling)
                            return;
                        const bool loaded = fontsReady(answer);
                        const int answers = loaded ? loadedAnswers + 1 : 0;
                        if (answers >= 2) {
                            self->m_fontsPolling = false;
                            // Good for this step only: a later wait asks afresh.
                            self->m_settleAnswer =
                                answer.isValid() ? answer.toList().value(1) : QVariant();
                            self->fontsSettled();
                            if (self)
                                self->m_settleAnswer.reset();
                            return;
                        }
                        QTimer::singleShot(loaded ? 0ms : 20ms, self, [self, answers, generation] {
                            if (self && generation == self->m_generation && self->m_fontsPolling)
                                self->pollFonts(answers);
                        });
                    });
}

void DocumentPage::fontsSettled()
{
    if (m_stage == Stage::Loading) {
        // Loaded well, before or at its turn: on to the PDF.
        m_outcome.loaded = true;
        m_outcome.shownUrl = page().url();
        m_rendersByItself = false;
        startWaiting();
    } else if (m_stage == Stage::Settling) {
        afterFonts();
    }
}

void DocumentPage::afterFonts()
{
    m_loadTimer.stop();
    // After a limit the renderer may be stuck in a script: a print request
    // to it would never come back, so it is asked first whether it runs.
    if (m_pageSpent)
        checkRendererAnswers();
    else if (m_outcome.loaded && !m_timedOut)
        startWaiting();
    else
        requestPdf();
}

void DocumentPage::startWaiting()
{
    if (!m_waits.waitsAtAll()) {
        m_loadTimer.stop();
        requestPdf();
        return;
    }
    // At its turn the load limit goes on counting; before it, the waits
    // bound themselves.
    m_stage = Stage::Waiting;
    m_waitClock.start();
    m_lastSettleState = SettleWatch::State{false, m_waits.waitFor.isEmpty(), false};
    // The fonts' last answer has just told where the page's work stands.
    if (m_settleAnswer)
        settleAnswered(*std::exchange(m_settleAnswer, std::nullopt));
    else
        pollSettled();
}

void DocumentPage::pollSettled()
{
    m_settleAsked = true;
    m_stepTimer.start(AnswerLimit);
    page().evaluate(
        SettleWatch::question(m_waits.waitFor),
        [self = QPointer<DocumentPage>(this), generation = m_generation](const QVariant &reply) {
            if (!self || generation != self->m_generation || self->m_stage != Stage::Waiting ||
                !self->m_settleAsked)
                return;
            self->m_settleAsked = false;
            self->m_stepTimer.stop();
            self->settleAnswered(reply);
        });
}

void DocumentPage::settleAnswered(const QVariant &reply)
{
    const SettleWatch::State state = SettleWatch::answer(reply, !m_waits.waitFor.isEmpty());
    m_lastSettleState = state;
    const auto waited = std::chrono::milliseconds(m_waitClock.elapsed());
    const bool settleOver = state.settled || waited >= m_waits.settleLimit;
    // The element is waited for within the load limit.
    const bool searchOver = state.found || state.final || waited >= m_loadLimit;
    if (!settleOver || !searchOver) {
        // A page that only has to stay quiet is asked again when it may be.
        const auto next = searchOver && state.quietLeft.count() > 0 ? state.quietLeft : SettlePoll;
        QTimer::singleShot(next, this, [this, generation = m_generation] {
            if (generation == m_generation && m_stage == Stage::Waiting && !m_settleAsked)
                pollSettled();
        });
        return;
    }
    if (m_waits.delay.count() <= 0) {
        stopWaiting();
        return;
    }
    QTimer::singleShot(m_waits.delay, this, [this, generation = m_generation] {
        if (generation == m_generation && m_stage == Stage::Waiting)
            stopWaiting();
    });
}

void DocumentPage::stopWaiting()
{
    // Whatever the page shows now is printed, and says what it was not given.
    if (!m_lastSettleState.settled && m_waits.settleLimit.count() > 0)
        m_outcome.waitProblem = DocumentOutcome::WaitProblem::Unsettled;
    else if (!m_lastSettleState.found)
        m_outcome.waitProblem = DocumentOutcome::WaitProblem::SelectorMissing;
    // A page that has not answered its last question may be stuck in a script.
    if (m_settleAsked)
        m_pageSpent = true;
    m_settleAsked = false;
    m_stepTimer.stop();
    m_loadTimer.stop();
    m_stage = Stage::Settling;
    if (m_pageSpent)
        checkRendererAnswers();
    else
        requestPdf();
}

void DocumentPage::checkRendererAnswers()
{
    if (m_rendererGone) {
        rendererSilent();
        return;
    }
    m_stepTimer.start(AnswerLimit);
    page().evaluate(QStringLiteral("1"), [self = QPointer<DocumentPage>(this),
                                          generation = m_generation](const QVariant &) {
        if (!self || generation != self->m_generation || self->m_stage != Stage::Settling)
            return;
        self->m_stepTimer.stop();
        self->requestPdf();
    });
}

void DocumentPage::rendererSilent()
{
    // Whatever of the document arrived cannot be printed: an empty page takes its place.
    m_outcome.loaded = false;
    if (!m_rendererGone) {
        m_outcome.loadProblem = QStringLiteral("The document does not respond");
        m_outcome.loadReason = LoadReason::Kind::NotResponding;
    }
    m_outcome.shownUrl.clear();
    showEmptyPage();
}

LoadReason DocumentPage::failureSeen(LoadReason otherwise) const
{
    const LoadReason failure = m_page ? m_page->failure() : LoadReason();
    return failure.isNone() ? otherwise : failure;
}

bool DocumentPage::committedSinceLoad() const
{
    return m_page && m_page->committedSinceLoad();
}

void DocumentPage::showEmptyPage()
{
    if (m_pageSpent || m_rendererGone)
        dropPage();
    m_stage = Stage::ShowingBlank;
    m_loadFinished = false;
    m_stepTimer.start(m_renderLimit);
    page().load(QUrl(QStringLiteral("about:blank")));
}

void DocumentPage::requestPdf()
{
    m_stage = Stage::Rendering;
    m_outcome.title = page().title();
    // Where the document is now, after the page sent itself elsewhere.
    if (!m_outcome.shownUrl.isEmpty())
        m_outcome.shownUrl = page().url();
    m_stepTimer.start(m_renderLimit);
    BrowserTab::PdfSettings settings;
    settings.layout = m_layout;
    settings.scalePercent = m_look.scalePercent;
    settings.backgrounds = m_look.backgrounds;
    settings.outline = m_look.outline;
    // Every page: the pages kept are chosen once the header and footer have
    // numbered them as in the document.
    page().printToPdf(settings, [generation = m_generation,
                                 self = QPointer<DocumentPage>(this)](const QByteArray &result) {
        if (!self || generation != self->m_generation)
            return;
        self->m_stepTimer.stop();
        self->m_outcome.title = self->page().title();
        self->finishRendering(true, result);
    });
}

void DocumentPage::finishRendering(bool answered, const QByteArray &pdf)
{
    m_stage = Stage::Done;
    m_pdf.clear();
    m_renderProblem.clear();
    if (!answered || pdf.isEmpty()) {
        m_pageSpent = true;
        if (answered)
            m_renderProblem = QStringLiteral("The document could not be rendered for printing");
        else if (m_rendererGone)
            m_renderProblem = QStringLiteral("The web engine could not hold the document");
        else
            m_renderProblem = QStringLiteral("The document was not rendered within %1 seconds")
                                  .arg(seconds(m_renderLimit));
    } else {
        ++m_documentsRendered;
        m_pdf = pdf;
    }
    emit finished();
}

DocumentPage::Result DocumentPage::takeResult()
{
    Result result{m_outcome, std::exchange(m_pdf, QByteArray()),
                  std::exchange(m_renderProblem, QString())};
    m_stage = Stage::Idle;
    m_atTurn = false;
    return result;
}

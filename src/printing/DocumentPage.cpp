#include "printing/DocumentPage.h"

#include "printing/HiddenWebPage.h"
#include "printing/LocalReadGuard.h"
#include "printing/SettleWatch.h"

#include <QAuthenticator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <algorithm>
#include <csignal>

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

// The program's and the reader's style sheet, added to the document after
// its own styles, in a world of its own so that it is added with the page's
// scripts off too.
QWebEngineScript userStyle(const QString &css)
{
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(QStringLiteral("quillmoor-user-style"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () {"
                                        "  const style = document.createElement('style');"
                                        "  style.textContent = %1[0];"
                                        "  (document.head || document.documentElement)"
                                        "      .appendChild(style);"
                                        "})();")
                             .arg(text));
    return script;
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

DocumentPage::DocumentPage(QWebEngineProfile &profile, std::chrono::milliseconds loadLimit,
                           std::chrono::milliseconds renderLimit, const PageWaits &waits)
    : m_profile(profile), m_loadLimit(loadLimit), m_renderLimit(renderLimit)
{
    setWaits(waits);
    m_loadTimer.setSingleShot(true);
    m_stepTimer.setSingleShot(true);
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &DocumentPage::rendererEnded);
    connect(&m_loadTimer, &QTimer::timeout, this, &DocumentPage::onLoadLimit);
    connect(&m_stepTimer, &QTimer::timeout, this, &DocumentPage::onStepLimit);
}

DocumentPage::~DocumentPage()
{
    close();
}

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

void DocumentPage::close()
{
    m_closing = true;
    release();
}

HiddenWebPage &DocumentPage::page()
{
    if (!m_page) {
        m_page = std::make_unique<HiddenWebPage>(&m_profile);
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        // A local document loads the pictures and styles it names, wherever
        // they lie, but its scripts may not read local files into the printout.
        m_page->setUrlRequestInterceptor(new LocalReadGuard(m_page.get()));
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, m_access.scripts);
        if (m_access.scripts && (m_waits.settleLimit.count() > 0 || !m_waits.waitFor.isEmpty()))
            m_page->scripts().insert(SettleWatch::script(m_waits.settleLimit));
        m_page->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds,
                                         m_look.backgrounds);
        // A scale other than the document's own lays it out as a zoom does.
        const QString scale =
            m_look.scalePercent == 100
                ? QString()
                : QStringLiteral("html { zoom: %1%; }\n").arg(m_look.scalePercent);
        // A page without a view lays its documents out for a screen 0 pixels
        // wide, a word to a line, before the print layout: as wide as the
        // paper's text, a long document lays out in a fraction of the work.
        // Print media are not touched.
        const int textWidth = qRound(m_layout.paintRect(QPageLayout::Point).width() * 96.0 / 72.0);
        const QString screenWidth =
            textWidth > 0 ? QStringLiteral("@media screen { html { width: %1px !important; } }\n")
                                .arg(textWidth)
                          : QString();
        m_page->scripts().insert(userStyle(screenWidth + scale + m_access.styleSheet));
        connect(m_page.get(), &QWebEnginePage::loadFinished, this, &DocumentPage::onLoadFinished);
        connect(m_page.get(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    if (m_loadSucceeded)
                        return;
                    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                        m_loadFailure = failureReason(info);
                    } else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus &&
                               m_loadFailure.isEmpty()) {
                        // A document that is shown and then stopped (it tried
                        // to leave for a mailto: link) counts as loaded; one
                        // stopped before anything showed turned out to be a
                        // download, which the profile cancels.
                        if (committedSinceLoad())
                            m_loadSucceeded = true;
                        else
                            m_loadFailure = QStringLiteral("not-a-document");
                    }
                });
        // No one types a password into a hidden page: the reader's login is
        // given once per document; asked again (a wrong password), or with
        // none given, the login is refused and the entry says why.
        connect(m_page.get(), &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl &asking, QAuthenticator *authenticator) {
                    // The password goes to the entries' own sites, never to
                    // another server a page names.
                    const bool ownSite = m_access.isOwnSite(asking);
                    if (!m_access.user.isEmpty() && ownSite && !m_loginGiven) {
                        m_loginGiven = true;
                        authenticator->setUser(m_access.user);
                        authenticator->setPassword(m_access.password);
                        return;
                    }
                    *authenticator = QAuthenticator();
                    // Only the document's own server refusing it fails the
                    // entry; a frame of another site just stays empty.
                    if (PageAccess::sameOrigin(asking, m_page->requestedUrl()) ||
                        PageAccess::sameOrigin(asking, m_page->url()))
                        m_loginAsked = true;
                });
        // A renderer that died (out of memory on a huge page) answers nothing
        // more: the step waiting for it goes on at once.
        connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, this,
                &DocumentPage::onRendererGone);
        m_pageSpent = false;
        m_rendererGone = false;
        m_documentsRendered = 0;
    }
    return *m_page;
}

qint64 DocumentPage::rendererPid() const
{
    return m_page ? m_page->renderProcessPid() : 0;
}

void DocumentPage::release()
{
    m_entry.reset();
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
    m_parkedPages.removeAll(nullptr);
    // What a page that goes says from now on is no news of this document.
    if (m_page)
        disconnect(m_page.get(), nullptr, this, nullptr);
    if (m_printPending) {
        // The engine does not survive losing a page, or its renderer, in the
        // middle of a print request: such a page is set aside until its
        // answer comes, and goes then.
        m_parkedPages.append(m_page.release());
    } else if (m_page && m_pageSpent && !m_rendererGone && m_page->renderProcessPid() > 0 &&
               !m_endingPage) {
        // A renderer stuck in a script never closes down by itself: it is
        // ended, and no new page is made before that is reported (or a while
        // has passed), as a new page could be given the dying process.
        m_endingPage = m_page.release();
        connect(m_endingPage, &QWebEnginePage::renderProcessTerminated, this,
                &DocumentPage::rendererEnded);
        m_endTimer.start(RendererEndLimit);
        ::kill(pid_t(m_endingPage->renderProcessPid()), SIGKILL);
    } else if (m_page && !m_closing) {
        // Never deleted from inside one of its own signals or answers.
        HiddenWebPage *going = m_page.release();
        m_parkedPages.append(going);
        going->deleteLater();
    }
    m_page.reset();
    m_pageSpent = false;
    m_printPending = false;
}

bool DocumentPage::hasPagesAwaitingAnswers()
{
    m_parkedPages.removeAll(nullptr);
    return !m_parkedPages.isEmpty() || m_endingPage;
}

void DocumentPage::rendererEnded()
{
    m_endTimer.stop();
    if (m_endingPage)
        m_endingPage->deleteLater();
    m_endingPage = nullptr;
    if (m_afterRendererEnded)
        std::exchange(m_afterRendererEnded, nullptr)();
}

void DocumentPage::whenRendererEnded(std::function<void()> next)
{
    if (m_endingPage)
        m_afterRendererEnded = std::move(next);
    else
        next();
}

QString DocumentPage::failureReason(const QWebEngineLoadingInfo &info)
{
    // The engine's network error codes: a missing file, a refused
    // connection, the failures of a TLS handshake, and certificate errors.
    const int fileNotFound = -6;
    const int connectionRefused = -102;
    static const QSet<int> tlsErrors = {-107, -110, -112, -113, -114, -117, -123, -125, -126,
                                        -134, -135, -141, -148, -149, -150, -151, -153, -156,
                                        -159, -164, -167, -172, -176, -179, -180};
    const int firstCertificateError = -200;
    const int lastCertificateError = -299;
    const int code = info.errorCode();
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("http-%1").arg(code);
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain ||
        tlsErrors.contains(code) || (code <= firstCertificateError && code >= lastCertificateError))
        return QStringLiteral("tls");
    if (code == fileNotFound)
        return QStringLiteral("not-found");
    if (code == connectionRefused)
        return QStringLiteral("refused");
    return QStringLiteral("load-failed");
}

void DocumentPage::load(const QString &entryText, const QUrl &url, const QPageLayout &layout)
{
    ++m_generation;
    m_entry = entryText;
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
    m_loadFailure.clear();
    m_loginAsked = false;
    m_loginGiven = false;
    m_pdf.clear();
    m_renderProblem.clear();
    whenRendererEnded([this, url, generation = m_generation] {
        if (generation != m_generation)
            return;
        HiddenWebPage &browser = page();
        m_loadedAt = QDateTime::currentDateTimeUtc();
        browser.load(url);
    });
}

void DocumentPage::onLoadFinished(bool ok)
{
    m_loadFinished = true;
    // A document that loaded stays loaded when it later tries to leave for
    // an address the page refuses (a mailto: link).
    m_loadSucceeded = m_loadSucceeded || ok;
    // What the load came to (its failure's cause, a stop after it showed)
    // is told right after: it is looked at once that has come.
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
    if (m_loadSucceeded && !m_loginAsked && m_rendersByItself && committedSinceLoad())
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
        m_outcome.loadReason = QStringLiteral("not-responding");
    } else if (!finished) {
        m_pageSpent = true;
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Stop);
        m_outcome.loadProblem =
            QStringLiteral("The document did not load within %1 seconds").arg(seconds(m_loadLimit));
        m_outcome.loadReason = QStringLiteral("timeout");
    } else if (!m_loadSucceeded || m_loginAsked) {
        m_outcome.loadProblem = QStringLiteral("The document could not be loaded");
        m_outcome.loadReason = failureSeen(QStringLiteral("load-failed"));
    }
    if (m_rendererGone || !committedSinceLoad()) {
        // Nothing new is shown (no answer yet, a download, a refused
        // address): never print the previous document again in its place.
        if (m_outcome.loadProblem.isEmpty()) {
            m_outcome.loadProblem = QStringLiteral("The address shows no document");
            m_outcome.loadReason = failureSeen(QStringLiteral("refused"));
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
    m_outcome.loaded = m_loadSucceeded && !m_loginAsked;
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
    page().runJavaScript(
        fontsStatus(SettleWatch::question(m_waits.waitFor)),
        [self = QPointer<DocumentPage>(this), loadedAnswers,
         generation = m_generation](const QVariant &answer) {
            if (!self || generation != self->m_generation || !self->m_fontsPolling)
                return;
            const bool loaded = fontsReady(answer);
            const int answers = loaded ? loadedAnswers + 1 : 0;
            if (answers >= 2) {
                self->m_fontsPolling = false;
                // Good for this step only: a later wait asks afresh.
                self->m_settleAnswer = answer.isValid() ? answer.toList().value(1) : QVariant();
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
    page().runJavaScript(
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
        m_outcome.waitProblem = QStringLiteral("unsettled");
    else if (!m_lastSettleState.found)
        m_outcome.waitProblem = QStringLiteral("selector-missing");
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
    page().runJavaScript(QStringLiteral("1"), [self = QPointer<DocumentPage>(this),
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
        m_outcome.loadReason = QStringLiteral("not-responding");
    }
    m_outcome.shownUrl.clear();
    showEmptyPage();
}

QString DocumentPage::failureSeen(const QString &otherwise) const
{
    if (m_loginAsked)
        return QStringLiteral("http-401");
    return m_loadFailure.isEmpty() ? otherwise : m_loadFailure;
}

bool DocumentPage::committedSinceLoad() const
{
    // The history's current item is the last committed document; its time
    // tells whether it came after the request, also for the same address.
    if (!m_page)
        return false;
    const QWebEngineHistoryItem item = m_page->history()->currentItem();
    return item.isValid() && item.lastVisited() >= m_loadedAt;
}

void DocumentPage::showEmptyPage()
{
    if (m_pageSpent || m_rendererGone)
        dropPage();
    m_stage = Stage::ShowingBlank;
    m_loadFinished = false;
    m_stepTimer.start(m_renderLimit);
    whenRendererEnded([this, generation = m_generation] {
        if (generation == m_generation && m_stage == Stage::ShowingBlank)
            page().setUrl(QUrl(QStringLiteral("about:blank")));
    });
}

void DocumentPage::requestPdf()
{
    m_stage = Stage::Rendering;
    m_outcome.title = page().title();
    // Where the document is now, after the page sent itself elsewhere.
    if (!m_outcome.shownUrl.isEmpty())
        m_outcome.shownUrl = page().url();
    m_printPending = true;
    m_stepTimer.start(m_renderLimit);
    page().printToPdf(
        [generation = m_generation, self = QPointer<DocumentPage>(this),
         requester = QPointer<HiddenWebPage>(&page())](const QByteArray &result) {
            if (!self || generation != self->m_generation) {
                // The answer of a page set aside: now it can go.
                if (requester)
                    requester->deleteLater();
                return;
            }
            self->m_printPending = false;
            self->m_stepTimer.stop();
            self->finishRendering(true, result);
        },
        // Every page: the pages kept are chosen once the header and footer
        // have numbered them as in the document.
        m_layout, QPageRanges());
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
    m_entry.reset();
    m_stage = Stage::Idle;
    m_atTurn = false;
    return result;
}

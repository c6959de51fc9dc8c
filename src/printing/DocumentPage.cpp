#include "printing/DocumentPage.h"

#include "core/AppError.h"
#include "platform/BoundedWait.h"
#include "printing/HiddenWebPage.h"
#include "printing/LocalReadGuard.h"

#include <QAuthenticator>
#include <QPageLayout>
#include <QSet>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// Whether the document's web fonts have loaded: "loaded" when they have.
QString fontsStatus()
{
    return QStringLiteral("document.fonts ? document.fonts.status : 'loaded'");
}

// A document that runs no scripts (a saved .mhtml archive) answers every
// query with nothing: it has no script to ask for fonts either, so what it
// shows is final.
bool fontsSettled(const QVariant &status)
{
    return !status.isValid() || status.toString() == QLatin1String("loaded");
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

DocumentPage::DocumentPage(QWebEngineProfile &profile, std::chrono::milliseconds loadLimit,
                           std::chrono::milliseconds renderLimit)
    : m_profile(profile), m_loadLimit(loadLimit), m_renderLimit(renderLimit)
{}

DocumentPage::~DocumentPage()
{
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
        connect(m_page.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            m_loadFinished = true;
            // A document that loaded stays loaded when it later tries to
            // leave for an address the page refuses (a mailto: link).
            m_loadSucceeded = m_loadSucceeded || ok;
            if (ok && !m_loginAsked && m_layoutWhenLoaded && committedSinceLoad())
                renderWhenFontsLoaded(0);
        });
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
        // No one types a password into a hidden page: the login is refused
        // and the entry says why.
        connect(m_page.get(), &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl &, QAuthenticator *authenticator) {
                    *authenticator = QAuthenticator();
                    m_loginAsked = true;
                });
        // A renderer that died (out of memory on a huge page) answers nothing
        // more: the waits for it end at once.
        connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, this, [this] {
            m_rendererGone = true;
            m_pageSpent = true;
            emit rendererGone();
        });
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
    // Answers still on their way belong to the page that goes.
    ++m_generation;
    m_entry.reset();
    m_layoutWhenLoaded.reset();
    m_pdfRequested = false;
    m_pdfAnswered = false;
    m_pdf.clear();
    if (m_printPending) {
        // The engine does not survive losing a page, or its renderer, in the
        // middle of a print request: such a page is set aside until its
        // answer comes, and goes then.
        m_parkedPages.removeAll(nullptr);
        m_parkedPages.append(m_page.release());
    } else if (m_page && m_pageSpent && !m_rendererGone) {
        endRenderer();
    }
    m_page.reset();
    m_pageSpent = false;
    m_printPending = false;
}

bool DocumentPage::hasPagesAwaitingAnswers()
{
    m_parkedPages.removeAll(nullptr);
    return !m_parkedPages.isEmpty();
}

void DocumentPage::endRenderer()
{
    // A renderer stuck in a script never gets to close down by itself.
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0)
        return;
    BoundedWait wait(RendererEndLimit);
    bool ended = false;
    const QMetaObject::Connection terminated =
        connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, &wait, [&] {
            ended = true;
            wait.wake();
        });
    ::kill(pid_t(pid), SIGKILL);
    wait.until([&] { return ended; });
    disconnect(terminated);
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
    m_layoutWhenLoaded = layout;
    m_outcome = DocumentOutcome();
    m_outcome.loadStarted.start();
    m_loadFinished = false;
    m_loadSucceeded = false;
    m_loadFailure.clear();
    m_loginAsked = false;
    m_pdfRequested = false;
    m_pdfAnswered = false;
    m_pdf.clear();
    HiddenWebPage &browser = page();
    m_loadedAt = QDateTime::currentDateTimeUtc();
    browser.load(url);
}

void DocumentPage::prepare(const QPageLayout &layout)
{
    if (m_pdfRequested)
        return;
    m_layoutWhenLoaded.reset();
    waitForDocument(m_outcome);
    requestPdf(layout);
}

void DocumentPage::waitForDocument(DocumentOutcome &outcome)
{
    // One limit for the load and the fonts.
    BoundedWait wait(m_loadLimit);
    const bool finished = waitForLoad(wait);
    if (m_rendererGone) {
        outcome.loadProblem = QStringLiteral("The web engine could not hold the document");
        outcome.loadReason = QStringLiteral("not-responding");
    } else if (!finished) {
        m_pageSpent = true;
        page().triggerAction(QWebEnginePage::Stop);
        outcome.loadProblem =
            QStringLiteral("The document did not load within %1 seconds").arg(seconds(m_loadLimit));
        outcome.loadReason = QStringLiteral("timeout");
    } else if (!m_loadSucceeded || m_loginAsked) {
        outcome.loadProblem = QStringLiteral("The document could not be loaded");
        outcome.loadReason = failureSeen(QStringLiteral("load-failed"));
    }
    if (!committedSinceLoad()) {
        // Nothing new is shown (no answer yet, a download, a refused
        // address): never print the previous document again in its place.
        if (outcome.loadProblem.isEmpty()) {
            outcome.loadProblem = QStringLiteral("The address shows no document");
            outcome.loadReason = failureSeen(QStringLiteral("refused"));
        }
        showEmptyPage();
        return;
    }
    outcome.shownUrl = page().url();
    if (finished) {
        outcome.loaded = m_loadSucceeded && !m_loginAsked;
        if (!waitForFonts(wait))
            m_pageSpent = true;
    }
    // After a limit the renderer may be stuck in a script: a print request
    // to it would never come back, so its place is taken by an empty page.
    // Otherwise whatever of the new document has arrived is printed.
    if (m_pageSpent && !rendererAnswers()) {
        outcome.loaded = false;
        if (!m_rendererGone) {
            outcome.loadProblem = QStringLiteral("The document does not respond");
            outcome.loadReason = QStringLiteral("not-responding");
        }
        outcome.shownUrl.clear();
        showEmptyPage();
    }
}

QString DocumentPage::failureSeen(const QString &otherwise) const
{
    if (m_loginAsked)
        return QStringLiteral("http-401");
    return m_loadFailure.isEmpty() ? otherwise : m_loadFailure;
}

bool DocumentPage::waitForLoad(BoundedWait &wait)
{
    const QMetaObject::Connection finished =
        connect(&page(), &QWebEnginePage::loadFinished, &wait, &BoundedWait::wake);
    const QMetaObject::Connection gone =
        connect(this, &DocumentPage::rendererGone, &wait, &BoundedWait::wake);
    wait.until([this] { return m_loadFinished || m_rendererGone; });
    disconnect(finished);
    disconnect(gone);
    return m_loadFinished && !m_rendererGone;
}

bool DocumentPage::waitForFonts(BoundedWait &wait)
{
    // Loaded twice in a row: a font that the page's load handlers asked for
    // in a task of their own has started loading by the second answer. The
    // count lives with the answers, as one may come after this wait ended.
    struct FontAnswers
    {
        int loadedInARow = 0;
        bool asked = false;
    };
    const auto answers = std::make_shared<FontAnswers>();
    const QPointer<BoundedWait> alive(&wait);
    return wait.until(
        [&] {
            if (answers->loadedInARow < 2 && !answers->asked) {
                answers->asked = true;
                page().runJavaScript(fontsStatus(), [answers, alive](const QVariant &status) {
                    answers->asked = false;
                    answers->loadedInARow = fontsSettled(status) ? answers->loadedInARow + 1 : 0;
                    if (alive)
                        alive->wake();
                });
            }
            return answers->loadedInARow >= 2;
        },
        20ms);
}

bool DocumentPage::committedSinceLoad() const
{
    // The history's current item is the last committed document; its time
    // tells whether it came after the request, also for the same address.
    const QWebEngineHistoryItem item = m_page->history()->currentItem();
    return item.isValid() && item.lastVisited() >= m_loadedAt;
}

void DocumentPage::showEmptyPage()
{
    if (m_pageSpent)
        release();
    m_loadFinished = false;
    page().setUrl(QUrl(QStringLiteral("about:blank")));
    BoundedWait wait(m_renderLimit);
    if (!waitForLoad(wait))
        m_pageSpent = true;
}

bool DocumentPage::rendererAnswers()
{
    if (m_rendererGone)
        return false;
    BoundedWait wait(AnswerLimit);
    const auto answered = std::make_shared<bool>(false);
    page().runJavaScript(QStringLiteral("1"),
                         [answered, alive = QPointer<BoundedWait>(&wait)](const QVariant &) {
                             *answered = true;
                             if (alive)
                                 alive->wake();
                         });
    return wait.until([&] { return *answered; });
}

void DocumentPage::renderWhenFontsLoaded(int loadedAnswers)
{
    // As the wait at the entry's turn: the fonts count as loaded after two
    // answers in a row.
    page().runJavaScript(
        fontsStatus(), [this, loadedAnswers, generation = m_generation,
                        self = QPointer<DocumentPage>(this)](const QVariant &status) {
            if (!self || generation != m_generation || !m_layoutWhenLoaded)
                return;
            const bool loaded = fontsSettled(status);
            const int answers = loaded ? loadedAnswers + 1 : 0;
            if (answers >= 2) {
                m_outcome.loaded = true;
                m_outcome.shownUrl = page().url();
                requestPdf(*std::exchange(m_layoutWhenLoaded, std::nullopt));
                return;
            }
            QTimer::singleShot(loaded ? 0ms : 20ms, this, [this, answers, generation] {
                if (generation == m_generation && m_layoutWhenLoaded)
                    renderWhenFontsLoaded(answers);
            });
        });
}

void DocumentPage::requestPdf(const QPageLayout &layout)
{
    m_pdfRequested = true;
    m_pdfAnswered = false;
    m_printPending = true;
    m_renderDeadline.setRemainingTime(m_renderLimit);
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
            self->m_pdfAnswered = true;
            self->m_pdf = result;
            emit self->pdfArrived();
        },
        layout);
}

QByteArray DocumentPage::takePdf()
{
    m_entry.reset();
    BoundedWait wait(
        std::chrono::ceil<std::chrono::milliseconds>(m_renderDeadline.remainingTimeAsDuration()));
    const QMetaObject::Connection arrived =
        connect(this, &DocumentPage::pdfArrived, &wait, &BoundedWait::wake);
    const QMetaObject::Connection gone =
        connect(this, &DocumentPage::rendererGone, &wait, &BoundedWait::wake);
    wait.until([this] { return m_pdfAnswered || m_rendererGone; });
    disconnect(arrived);
    disconnect(gone);
    m_pdfRequested = false;
    const bool answered = std::exchange(m_pdfAnswered, false);
    const QByteArray pdf = std::exchange(m_pdf, QByteArray());
    if (!answered || pdf.isEmpty()) {
        m_pageSpent = true;
        if (answered)
            throw AppError(AppError::PrinterError,
                           QStringLiteral("The document could not be rendered for printing"));
        if (m_rendererGone)
            throw AppError(AppError::PrinterError,
                           QStringLiteral("The web engine could not hold the document"));
        throw AppError(AppError::PrinterError,
                       QStringLiteral("The document was not rendered within %1 seconds")
                           .arg(seconds(m_renderLimit)));
    }
    ++m_documentsRendered;
    return pdf;
}

#include "printing/DocumentPage.h"

#include "core/AppError.h"
#include "platform/BoundedWait.h"
#include "printing/HiddenWebPage.h"

#include <QPageLayout>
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
        connect(m_page.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            m_loadFinished = true;
            m_loadSucceeded = ok;
            if (ok && m_layoutWhenLoaded && committedSinceLoad())
                renderWhenFontsLoaded(0);
        });
        connect(m_page.get(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                        m_loadFailure = failureReason(info);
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
    const int fileNotFound = -6; // the engine's code for a missing file
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("http-%1").arg(info.errorCode());
    if (info.errorCode() == fileNotFound)
        return QStringLiteral("not-found");
    return QStringLiteral("load-failed");
}

void DocumentPage::load(const QString &entryText, const QUrl &url, const QPageLayout &layout)
{
    ++m_generation;
    m_entry = entryText;
    m_layoutWhenLoaded = layout;
    m_outcome = DocumentOutcome();
    m_loadFinished = false;
    m_loadSucceeded = false;
    m_loadFailure.clear();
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
    } else if (!m_loadSucceeded) {
        outcome.loadProblem = QStringLiteral("The document could not be loaded");
        outcome.loadReason =
            m_loadFailure.isEmpty() ? QStringLiteral("load-failed") : m_loadFailure;
    }
    if (!committedSinceLoad()) {
        // Nothing new is shown (no answer yet, a download, a refused
        // address): never print the previous document again in its place.
        if (outcome.loadProblem.isEmpty()) {
            outcome.loadProblem = QStringLiteral("The address shows no document");
            outcome.loadReason = QStringLiteral("refused");
        }
        showEmptyPage();
        return;
    }
    if (finished) {
        outcome.loaded = m_loadSucceeded;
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
        showEmptyPage();
    }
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
    // in a task of their own has started loading by the second answer.
    int loadedAnswers = 0;
    bool asked = false;
    const quint64 generation = m_generation;
    return wait.until(
        [&] {
            if (loadedAnswers < 2 && !asked) {
                asked = true;
                page().runJavaScript(
                    fontsStatus(),
                    [&, generation, alive = QPointer<BoundedWait>(&wait)](const QVariant &status) {
                        if (!alive || generation != m_generation)
                            return;
                        asked = false;
                        const bool loaded = status.toString() == QLatin1String("loaded");
                        loadedAnswers = loaded ? loadedAnswers + 1 : 0;
                        alive->wake();
                    });
            }
            return loadedAnswers >= 2;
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
    bool answered = false;
    const quint64 generation = m_generation;
    page().runJavaScript(QStringLiteral("1"),
                         [&, generation, alive = QPointer<BoundedWait>(&wait)](const QVariant &) {
                             if (!alive || generation != m_generation)
                                 return;
                             answered = true;
                             alive->wake();
                         });
    return wait.until([&] { return answered; });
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
            const bool loaded = status.toString() == QLatin1String("loaded");
            const int answers = loaded ? loadedAnswers + 1 : 0;
            if (answers >= 2) {
                m_outcome.loaded = true;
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

#include "printing/DocumentPrinter.h"

#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "platform/BoundedWait.h"
#include "platform/Printers.h"
#include "printing/HiddenWebPage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <csignal>

using namespace std::chrono_literals;

namespace {

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

DocumentPrinter::DocumentPrinter(Dialogs &dialogs, Printers &printers, QObject *parent,
                                 std::chrono::milliseconds loadLimit,
                                 std::chrono::milliseconds renderLimit)
    : QObject(parent), m_dialogs(dialogs), m_printers(printers),
      m_profile(std::make_unique<QWebEngineProfile>()), // no storage name: off the record
      m_loadLimit(loadLimit), m_renderLimit(renderLimit)
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    connect(m_profile.get(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
}

DocumentPrinter::~DocumentPrinter()
{
    releasePage(); // the page must go before its profile
    m_parkedPages.removeAll(nullptr);
    // Pages still waiting for a print answer go when it comes; their
    // profile must outlive them.
    if (!m_parkedPages.isEmpty())
        (void)m_profile.release();
}

HiddenWebPage &DocumentPrinter::page()
{
    if (!m_webBrowser1) {
        m_webBrowser1 = std::make_unique<HiddenWebPage>(m_profile.get());
        m_webBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                                false);
        m_webBrowser1->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        connect(m_webBrowser1.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            m_loadFinished = true;
            m_loadSucceeded = ok;
        });
        connect(m_webBrowser1.get(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                        m_loadFailure = failureReason(info);
                });
        // A renderer that died (out of memory on a huge page) answers nothing
        // more: the waits for it end at once.
        connect(m_webBrowser1.get(), &QWebEnginePage::renderProcessTerminated, this, [this] {
            m_rendererGone = true;
            m_pageSpent = true;
            emit rendererGone();
        });
        m_pageSpent = false;
        m_rendererGone = false;
    }
    return *m_webBrowser1;
}

void DocumentPrinter::releasePage()
{
    // Answers still on their way belong to the page that goes.
    ++m_generation;
    if (m_printPending) {
        // The engine does not survive losing a page, or its renderer, in the
        // middle of a print request: such a page is set aside until its
        // answer comes, and goes then.
        m_parkedPages.removeAll(nullptr);
        m_parkedPages.append(m_webBrowser1.release());
    } else if (m_webBrowser1 && m_pageSpent && !m_rendererGone) {
        endRenderer();
    }
    m_webBrowser1.reset();
    m_pageSpent = false;
    m_printPending = false;
}

void DocumentPrinter::endRenderer()
{
    // A renderer stuck in a script never gets to close down by itself.
    const qint64 pid = m_webBrowser1->renderProcessPid();
    if (pid <= 0)
        return;
    BoundedWait wait(RendererEndLimit);
    bool ended = false;
    const QMetaObject::Connection terminated =
        connect(m_webBrowser1.get(), &QWebEnginePage::renderProcessTerminated, &wait, [&] {
            ended = true;
            wait.wake();
        });
    ::kill(pid_t(pid), SIGKILL);
    wait.until([&] { return ended; });
    disconnect(terminated);
}

QUrl DocumentPrinter::urlForEntry(const QString &entryText)
{
    if (QDir::isAbsolutePath(entryText))
        return QUrl::fromLocalFile(entryText);
    if (!entryText.isEmpty() && QFileInfo::exists(entryText))
        return QUrl::fromLocalFile(QFileInfo(entryText).absoluteFilePath());
    const QUrl url = QUrl::fromUserInput(entryText);
    // An address the engine cannot show itself (no host, a mail address, a
    // scheme of another program) prints as an empty page rather than
    // leaving the previous document to be printed again.
    const bool needsHost =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !HiddenWebPage::rendersScheme(url.scheme()) ||
        (needsHost && url.host().isEmpty()))
        return QUrl(QStringLiteral("about:blank"));
    return url;
}

QString DocumentPrinter::failureReason(const QWebEngineLoadingInfo &info)
{
    const int fileNotFound = -6; // the engine's code for a missing file
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("http-%1").arg(info.errorCode());
    if (info.errorCode() == fileNotFound)
        return QStringLiteral("not-found");
    return QStringLiteral("load-failed");
}

DocumentPrinter::RenderedDocument DocumentPrinter::render(const QString &entryText)
{
    RenderedDocument rendered;
    DocumentOutcome &outcome = rendered.outcome;
    outcome.url = urlForEntry(entryText);
    Navigate(entryText);
    waitForDocument(outcome);
    try {
        rendered.pdf = renderPdf();
    } catch (const AppError &error) {
        outcome.jobProblem = error.description();
    }
    if (m_pageSpent)
        releasePage();
    return rendered;
}

DocumentOutcome DocumentPrinter::DoItByFile(const QString &entryText)
{
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.APrint.DoItByFile "));
    DocumentOutcome outcome;
    outcome.url = urlForEntry(entryText);
    guard.step(100, [&] { Navigate(entryText); });
    guard.step(104, [&] { waitForDocument(outcome); });
    guard.step(112, [&] {
        try {
            outcome.jobId = m_printers.printPdf(renderPdf(), entryText);
        } catch (const AppError &error) {
            outcome.jobProblem = error.description();
            throw;
        }
    });
    // A page that hit a limit may still be busy, or hung: the next entry
    // gets a fresh one.
    if (m_pageSpent)
        releasePage();
    return outcome;
}

void DocumentPrinter::Navigate(const QString &entryText)
{
    ++m_generation;
    m_loadFinished = false;
    m_loadSucceeded = false;
    m_loadFailure.clear();
    const QUrl url = urlForEntry(entryText);
    HiddenWebPage &browser = page();
    m_navigatedAt = QDateTime::currentDateTimeUtc();
    browser.load(url);
}

void DocumentPrinter::waitForDocument(DocumentOutcome &outcome)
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
    if (!committedSinceNavigate()) {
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

bool DocumentPrinter::waitForLoad(BoundedWait &wait)
{
    const QMetaObject::Connection finished =
        connect(&page(), &QWebEnginePage::loadFinished, &wait, &BoundedWait::wake);
    const QMetaObject::Connection gone =
        connect(this, &DocumentPrinter::rendererGone, &wait, &BoundedWait::wake);
    wait.until([this] { return m_loadFinished || m_rendererGone; });
    disconnect(finished);
    disconnect(gone);
    return m_loadFinished && !m_rendererGone;
}

bool DocumentPrinter::waitForFonts(BoundedWait &wait)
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
                    QStringLiteral("document.fonts ? document.fonts.status : 'loaded'"),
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

bool DocumentPrinter::committedSinceNavigate() const
{
    // The history's current item is the last committed document; its time
    // tells whether it came after the request, also for the same address.
    const QWebEngineHistoryItem item = m_webBrowser1->history()->currentItem();
    return item.isValid() && item.lastVisited() >= m_navigatedAt;
}

void DocumentPrinter::showEmptyPage()
{
    if (m_pageSpent)
        releasePage();
    m_loadFinished = false;
    page().setUrl(QUrl(QStringLiteral("about:blank")));
    BoundedWait wait(m_renderLimit);
    if (!waitForLoad(wait))
        m_pageSpent = true;
}

bool DocumentPrinter::rendererAnswers()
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

QByteArray DocumentPrinter::renderPdf()
{
    const QPageLayout layout(m_printers.defaultPaperSize(), QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    BoundedWait wait(m_renderLimit);
    QByteArray pdf;
    bool done = false;
    const quint64 generation = m_generation;
    m_printPending = true;
    page().printToPdf(
        [&, generation, alive = QPointer<BoundedWait>(&wait),
         self = QPointer<DocumentPrinter>(this),
         requester = QPointer<HiddenWebPage>(&page())](const QByteArray &result) {
            if (!self || generation != self->m_generation) {
                // The answer of a page set aside: now it can go.
                if (requester)
                    requester->deleteLater();
                return;
            }
            self->m_printPending = false;
            if (!alive)
                return;
            pdf = result;
            done = true;
            alive->wake();
        },
        layout);
    if (!wait.until([&] { return done; }) || pdf.isEmpty()) {
        m_pageSpent = true;
        throw AppError(AppError::PrinterError,
                       done ? QStringLiteral("The document could not be rendered for printing")
                            : QStringLiteral("The document was not rendered within %1 seconds")
                                  .arg(seconds(m_renderLimit)));
    }
    return pdf;
}

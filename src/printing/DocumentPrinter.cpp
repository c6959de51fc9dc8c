#include "printing/DocumentPrinter.h"

#include "app/AppError.h"
#include "app/GuardedRoutine.h"
#include "platform/BoundedWait.h"
#include "platform/Printers.h"
#include "printing/HiddenWebPage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace std::chrono_literals;

DocumentPrinter::DocumentPrinter(Dialogs &dialogs, Printers &printers, QObject *parent,
                                 std::chrono::milliseconds loadLimit)
    : QObject(parent), m_dialogs(dialogs), m_printers(printers),
      m_profile(std::make_unique<QWebEngineProfile>()), // no storage name: off the record
      m_loadLimit(loadLimit)
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    connect(m_profile.get(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_webBrowser1 = std::make_unique<HiddenWebPage>(m_profile.get());
    m_webBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_webBrowser1->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    connect(m_webBrowser1.get(), &QWebEnginePage::loadFinished, this,
            [this] { m_loadFinished = true; });
}

DocumentPrinter::~DocumentPrinter()
{
    m_webBrowser1.reset(); // the page must go before its profile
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

void DocumentPrinter::DoItByFile(const QString &entryText)
{
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.APrint.DoItByFile "));
    guard.step(100, [&] { Navigate(entryText); });
    guard.step(104, [&] { waitForDocument(); });
    guard.step(112, [&] { m_printers.printPdf(renderPdf(), entryText); });
}

void DocumentPrinter::Navigate(const QString &entryText)
{
    ++m_generation;
    m_loadFinished = false;
    m_previousUrl = m_webBrowser1->url();
    m_requestedUrl = urlForEntry(entryText);
    m_webBrowser1->load(m_requestedUrl);
}

void DocumentPrinter::waitForDocument()
{
    // One limit for the load and the fonts; when it passes, whatever the
    // page holds by then is printed.
    BoundedWait wait(m_loadLimit);
    waitForLoad(wait);
    if (!m_loadFinished)
        return;
    if (m_webBrowser1->url() == m_previousUrl && m_requestedUrl != m_previousUrl) {
        // Nothing new was shown (a download, a refused address): never print
        // the previous document again in its place.
        m_loadFinished = false;
        m_webBrowser1->setUrl(QUrl(QStringLiteral("about:blank")));
        waitForLoad(wait);
    }

    bool fontsReady = false;
    bool asked = false;
    const quint64 generation = m_generation;
    wait.until(
        [&] {
            if (!fontsReady && !asked) {
                asked = true;
                m_webBrowser1->runJavaScript(
                    QStringLiteral("document.fonts ? document.fonts.status : 'loaded'"),
                    [&, generation, alive = QPointer<BoundedWait>(&wait)](const QVariant &status) {
                        if (!alive || generation != m_generation)
                            return;
                        asked = false;
                        fontsReady = status.toString() == QLatin1String("loaded");
                        alive->wake();
                    });
            }
            return fontsReady;
        },
        20ms);
}

void DocumentPrinter::waitForLoad(BoundedWait &wait)
{
    const QMetaObject::Connection finished =
        connect(m_webBrowser1.get(), &QWebEnginePage::loadFinished, &wait, &BoundedWait::wake);
    wait.until([this] { return m_loadFinished; });
    disconnect(finished);
}

QByteArray DocumentPrinter::renderPdf()
{
    const QPageLayout layout(m_printers.defaultPaperSize(), QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    BoundedWait wait(LoadLimit);
    QByteArray pdf;
    bool done = false;
    const quint64 generation = m_generation;
    m_webBrowser1->printToPdf(
        [&, generation, alive = QPointer<BoundedWait>(&wait)](const QByteArray &result) {
            if (!alive || generation != m_generation)
                return;
            pdf = result;
            done = true;
            alive->wake();
        },
        layout);
    if (!wait.until([&] { return done; }) || pdf.isEmpty())
        throw AppError(482, QStringLiteral("The document could not be rendered for printing"));
    return pdf;
}

#include "printing/DocumentPrinter.h"

#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "platform/Printers.h"
#include "printing/DocumentPage.h"
#include "printing/HiddenWebPage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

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
    setPagesInFlight(2);
}

DocumentPrinter::~DocumentPrinter()
{
    // The pages must go before their profile. Pages still waiting for a
    // print answer go when it comes; their profile must outlive them.
    bool awaitingAnswers = false;
    for (const auto &page : m_pages) {
        page->release();
        awaitingAnswers = page->hasPagesAwaitingAnswers() || awaitingAnswers;
    }
    m_pages.clear();
    if (awaitingAnswers)
        (void)m_profile.release();
}

void DocumentPrinter::setPagesInFlight(int pages)
{
    pages = std::max(pages, 1);
    // Pages are kept once made: one let go in the middle of a print request
    // still needs its owner to keep the profile alive.
    while (int(m_pages.size()) < pages)
        m_pages.push_back(std::make_unique<DocumentPage>(*m_profile, m_loadLimit, m_renderLimit));
    for (int i = pages; i < int(m_pages.size()); ++i)
        m_pages[size_t(i)]->release();
    m_pagesInFlight = pages;
}

void DocumentPrinter::releasePage()
{
    for (const auto &page : m_pages)
        page->release();
}

QList<qint64> DocumentPrinter::rendererPids() const
{
    QList<qint64> pids;
    for (const auto &page : m_pages) {
        if (page->rendererPid() > 0)
            pids.append(page->rendererPid());
    }
    return pids;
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

DocumentPage &DocumentPrinter::startEntry(const QString &entryText, const QStringList &comingNext)
{
    const QStringList wanted =
        QStringList{entryText} + comingNext.mid(0, qsizetype(m_pagesInFlight) - 1);
    std::vector<DocumentPage *> free;
    for (int i = 0; i < m_pagesInFlight; ++i)
        free.push_back(m_pages[size_t(i)].get());
    // Entries already loading keep their pages.
    std::vector<DocumentPage *> assigned(size_t(wanted.size()), nullptr);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const auto holder = std::find_if(free.begin(), free.end(), [&](DocumentPage *page) {
            return page->entryAhead() == wanted.at(i);
        });
        if (holder != free.end()) {
            assigned[size_t(i)] = *holder;
            free.erase(holder);
        }
    }
    // A page loaded for an entry no longer coming (the list changed, a
    // pause was set) is let go, so none of its answers can mix in.
    for (DocumentPage *page : free) {
        if (page->entryAhead())
            page->release();
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (assigned[size_t(i)])
            continue;
        DocumentPage *page = free.front();
        free.erase(free.begin());
        if (i == 0)
            page->load(urlForEntry(wanted.at(i)));
        else
            page->loadAhead(wanted.at(i), urlForEntry(wanted.at(i)));
        assigned[size_t(i)] = page;
    }
    return *assigned.front();
}

QByteArray DocumentPrinter::renderPdf(DocumentPage &page)
{
    const QPageLayout layout(m_printers.defaultPaperSize(), QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return page.renderPdf(layout);
}

void DocumentPrinter::finishEntry(DocumentPage &page)
{
    // A page that hit a limit may still be busy, or hung: the next entry
    // gets a fresh one. So does one that has held many documents, as the
    // engine's memory grows with each.
    if (page.spent() || page.documentsRendered() >= m_documentsPerPage)
        page.release();
}

DocumentPrinter::RenderedDocument DocumentPrinter::render(const QString &entryText,
                                                          const QStringList &comingNext)
{
    RenderedDocument rendered;
    DocumentOutcome &outcome = rendered.outcome;
    outcome.url = urlForEntry(entryText);
    DocumentPage &page = startEntry(entryText, comingNext);
    page.waitForDocument(outcome);
    try {
        rendered.pdf = renderPdf(page);
    } catch (const AppError &error) {
        outcome.jobProblem = error.description();
    }
    finishEntry(page);
    return rendered;
}

DocumentOutcome DocumentPrinter::DoItByFile(const QString &entryText, const QStringList &comingNext)
{
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.APrint.DoItByFile "));
    DocumentOutcome outcome;
    outcome.url = urlForEntry(entryText);
    DocumentPage &page = startEntry(entryText, comingNext);
    guard.step(104, [&] { page.waitForDocument(outcome); });
    guard.step(112, [&] {
        try {
            outcome.jobId = m_printers.printPdf(renderPdf(page), entryText);
        } catch (const AppError &error) {
            outcome.jobProblem = error.description();
            throw;
        }
    });
    finishEntry(page);
    return outcome;
}

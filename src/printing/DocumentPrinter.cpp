#include "printing/DocumentPrinter.h"

#include "printing/BrowserTab.h"
#include "printing/DevToolsPipe.h"
#include "printing/DocumentPage.h"
#include "printing/HeaderFooterStamp.h"
#include "printing/PdfPages.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

DocumentPrinter::DocumentPrinter(QObject *parent, std::chrono::milliseconds loadLimit,
                                 std::chrono::milliseconds renderLimit)
    : RenderEngine(parent), m_browser(std::make_unique<DevToolsPipe>()), m_loadLimit(loadLimit),
      m_renderLimit(renderLimit)
{
    connect(m_browser.get(), &DevToolsPipe::started, this, [this] {
        // Told of every page, to close the windows pages open.
        m_browser->call(QStringLiteral("Target.setDiscoverTargets"),
                        {{QStringLiteral("discover"), true}});
    });
    connect(m_browser.get(), &DevToolsPipe::eventArrived, this, &DocumentPrinter::onBrowserEvent);
    setPagesInFlight(DefaultPagesInFlight);
}

DocumentPrinter::~DocumentPrinter()
{
    // The pages close before the browser ends.
    m_inFlight.clear();
    m_current.reset();
    m_pages.clear();
    m_browser.reset();
}

void DocumentPrinter::setBrowserProgram(const QString &program)
{
    releasePage();
    m_browser->setProgram(program);
}

void DocumentPrinter::endBrowserNow()
{
    m_browser->kill();
}

QString DocumentPrinter::startBrowser()
{
    return m_browser->start() ? QString() : m_browser->problem();
}

void DocumentPrinter::onBrowserEvent(const QString &method, const QJsonObject &params,
                                     const QString &sessionId)
{
    // A window a page opened (a link with a target, a script) is closed at once.
    const QJsonObject info = params.value(QStringLiteral("targetInfo")).toObject();
    if (sessionId.isEmpty() && method == QLatin1String("Target.targetCreated") &&
        !info.value(QStringLiteral("openerId")).toString().isEmpty())
        m_browser->call(QStringLiteral("Target.closeTarget"),
                        {{QStringLiteral("targetId"), info.value(QStringLiteral("targetId"))}});
}

void DocumentPrinter::setPageWaits(const PageWaits &waits)
{
    releasePage();
    m_waits = waits;
    for (const auto &page : m_pages)
        page->setWaits(waits);
}

void DocumentPrinter::setPageAccess(const PageAccess &access)
{
    releasePage();
    m_access = access;
    for (const auto &page : m_pages)
        page->setAccess(access);
}

void DocumentPrinter::setPageLook(const PageLook &look)
{
    releasePage();
    m_look = look;
    for (const auto &page : m_pages)
        page->setLook(look);
}

void DocumentPrinter::setPagesInFlight(int pages)
{
    releasePage();
    pages = std::max(pages, 1);
    while (int(m_pages.size()) < pages) {
        m_pages.push_back(
            std::make_unique<DocumentPage>(*m_browser, m_loadLimit, m_renderLimit, m_waits));
        m_pages.back()->setAccess(m_access);
        m_pages.back()->setLook(m_look);
        DocumentPage *page = m_pages.back().get();
        // Queued: the page is not let go from inside its own answer.
        connect(
            page, &DocumentPage::finished, this, [this, page] { takeResult(*page); },
            Qt::QueuedConnection);
    }
    m_pagesInFlight = pages;
}

void DocumentPrinter::releasePage()
{
    m_inFlight.clear();
    m_wanted.clear();
    m_current.reset();
    for (const auto &page : m_pages)
        page->release();
}

QStringList DocumentPrinter::pageIds() const
{
    QStringList ids;
    for (const auto &page : m_pages) {
        if (!page->pageId().isEmpty())
            ids.append(page->pageId());
    }
    return ids;
}

QUrl DocumentPrinter::urlForEntry(const QString &entryText)
{
    if (entryText.trimmed().isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    // A name without a scheme is a file, found or not: a missing file is
    // never looked up on the network as a host name.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (QDir::isAbsolutePath(entryText) || !scheme.match(entryText).hasMatch())
        return QUrl::fromLocalFile(QFileInfo(entryText).absoluteFilePath());
    const QUrl url = QUrl::fromUserInput(entryText);
    // An address the engine cannot show itself (no host, a mail address, a
    // scheme of another program) prints as an empty page rather than
    // leaving the previous document to be printed again.
    const bool needsHost =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !BrowserTab::rendersScheme(url.scheme()) ||
        (needsHost && url.host().isEmpty()))
        return QUrl(QStringLiteral("about:blank"));
    return url;
}

void DocumentPrinter::keepInFlight(const QStringList &wanted)
{
    // What started for entries still wanted in the same places stays; the
    // rest goes (the list changed, a pause was set), so none of its
    // answers can mix in.
    qsizetype kept = 0;
    while (kept < m_inFlight.size() && kept < wanted.size() &&
           m_inFlight.at(kept)->entryText == wanted.at(kept))
        ++kept;
    while (m_inFlight.size() > kept) {
        const InFlightPtr dropped = m_inFlight.takeLast();
        if (dropped->page)
            dropped->page->release();
    }
    m_wanted = wanted;
}

void DocumentPrinter::startComingEntries()
{
    const qsizetype limit = std::min(m_wanted.size(), qsizetype(1 + entriesAhead()));
    while (m_inFlight.size() < limit) {
        const auto entry = std::make_shared<InFlight>();
        entry->entryText = m_wanted.at(m_inFlight.size());
        entry->outcome.url = urlForEntry(entry->entryText);
        entry->sourceText = m_entrySource ? m_entrySource(entry->entryText) : entry->entryText;
        entry->sourceUrl = urlForEntry(entry->sourceText);
        if (decideUnreadable(*entry)) {
            m_inFlight.append(entry);
            continue;
        }
        DocumentPage *free = nullptr;
        for (int i = 0; i < m_pagesInFlight && !free; ++i) {
            DocumentPage *page = m_pages[size_t(i)].get();
            if (std::none_of(m_inFlight.cbegin(), m_inFlight.cend(),
                             [page](const InFlightPtr &other) { return other->page == page; }))
                free = page;
        }
        if (!free)
            return;
        entry->page = free;
        m_inFlight.append(entry);
        const bool opened = refusalOf(entry->sourceText) != LoadReason::Kind::NotADocument;
        free->load(opened ? entry->sourceUrl : QUrl(QStringLiteral("about:blank")), m_layout);
    }
}

bool DocumentPrinter::decideUnreadable(InFlight &entry) const
{
    if (m_errorPages || !entry.sourceUrl.isLocalFile())
        return false;
    const QFileInfo file(entry.sourceUrl.toLocalFile());
    const bool missing = !file.exists();
    if (!missing && (file.isDir() || file.isReadable()))
        return false;
    entry.outcome.loadStarted.start();
    entry.outcome.loadProblem = QStringLiteral("The document could not be loaded");
    entry.outcome.loadReason = missing ? LoadReason::Kind::NotFound : LoadReason::Kind::LoadFailed;
    return true;
}

void DocumentPrinter::takeResult(DocumentPage &page)
{
    const auto found = std::find_if(m_inFlight.cbegin(), m_inFlight.cend(),
                                    [&](const InFlightPtr &entry) { return entry->page == &page; });
    if (found == m_inFlight.cend() || !page.hasResult())
        return; // an answer for an entry no longer wanted
    // A copy: delivering the entry takes it out of m_inFlight.
    const InFlightPtr entry = *found; // NOLINT(performance-unnecessary-copy-initialization)
    keepResult(*entry, page);
    if (entry == m_current)
        deliver();
    else
        startComingEntries();
}

LoadReason DocumentPrinter::refusalOf(const QString &entryText)
{
    const QUrl url = urlForEntry(entryText);
    if (url == QUrl(QStringLiteral("about:blank")) &&
        QUrl(entryText.trimmed()) != QUrl(QStringLiteral("about:blank")))
        return LoadReason::Kind::Refused;
    // A pipe, a device or a socket would never end as a document.
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        if (file.exists() && !file.isFile() && !file.isDir())
            return LoadReason::Kind::NotADocument;
    }
    return LoadReason();
}

void DocumentPrinter::keepResult(InFlight &entry, DocumentPage &page)
{
    const QUrl url = entry.outcome.url;
    DocumentPage::Result result = page.takeResult();
    entry.outcome = result.outcome;
    entry.outcome.url = url;
    if (entry.outcome.shownUrl == entry.sourceUrl && entry.sourceUrl != url) {
        entry.outcome.shownUrl = url;
        // The engine names an untitled document by its address.
        const QString sourceName = entry.sourceUrl.toDisplayString(QUrl::PreferLocalFile);
        if (entry.outcome.title == sourceName ||
            entry.outcome.title == entry.sourceUrl.toString() ||
            entry.outcome.title == entry.sourceUrl.fileName())
            entry.outcome.title = url.fileName();
    }
    entry.pdf = result.pdf;
    entry.outcome.renderProblem = result.renderProblem;
    const LoadReason refusal = refusalOf(entry.sourceText);
    if (!refusal.isNone()) {
        // The empty page printed in its place is no document of its own.
        entry.outcome.loaded = false;
        entry.outcome.shownUrl.clear();
        entry.outcome.loadProblem = refusal == LoadReason::Kind::Refused
                                        ? QStringLiteral("The entry names nothing the engine shows")
                                        : QStringLiteral("The entry is not a document");
        entry.outcome.loadReason = refusal;
    }
    if (!entry.pdf.isEmpty())
        addHeaderFooter(entry);
    if (!entry.pdf.isEmpty() && !m_look.pages.isEmpty()) {
        entry.pdf = PdfPages::kept(entry.pdf, m_look.pages);
        if (entry.pdf.isEmpty()) {
            entry.outcome.noPagesInRange = true;
            entry.outcome.renderProblem =
                QStringLiteral("None of the pages asked for is in the document");
        }
    }
    // The page counts as busy until it is ready for another entry.
    finishWith(page);
    entry.page = nullptr;
}

void DocumentPrinter::addHeaderFooter(InFlight &entry)
{
    const HeaderFooterStamp stamp(m_look.header, m_look.footer);
    if (stamp.isEmpty())
        return;
    const QUrl shown =
        entry.outcome.shownUrl.isEmpty() ? entry.outcome.url : entry.outcome.shownUrl;
    HeaderFooterStamp::Fields fields;
    fields.title = entry.outcome.title;
    fields.url = shown.toDisplayString(QUrl::RemoveUserInfo);
    fields.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    entry.pdf = stamp.stamped(entry.pdf, fields, m_layout.margins(QPageLayout::Point));
    if (entry.pdf.isEmpty())
        entry.outcome.renderProblem = QStringLiteral("The header and footer could not be added");
}

void DocumentPrinter::finishWith(DocumentPage &page)
{
    // A page that hit a limit may still be busy, or hung: the next entry
    // gets a fresh one. So does one that has held many documents, as the
    // engine's memory grows with each.
    if (page.spent() || page.documentsRendered() >= m_documentsPerPage)
        page.release();
}

void DocumentPrinter::render(const QString &entryText, const QStringList &comingNext)
{
    keepInFlight(QStringList{entryText} + comingNext);
    startComingEntries();
    m_current = m_inFlight.first();
    if (!m_current->page) {
        // Rendered while it waited for its turn.
        QTimer::singleShot(0, this, [this, entry = m_current] {
            if (entry == m_current)
                deliver();
        });
        return;
    }
    m_current->page->prepare(m_layout);
}

void DocumentPrinter::deliver()
{
    const InFlightPtr entry = std::exchange(m_current, nullptr);
    m_inFlight.removeFirst();
    m_wanted.removeFirst();
    startComingEntries();
    emit documentRendered(RenderedDocument{entry->outcome, entry->pdf});
}

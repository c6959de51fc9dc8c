/*
 * Drives one hidden browser page through a DevTools pipe. Construction creates a browser context
 * of its own, a blank target in it and a flat session to it, then sends the setup commands; calls
 * made through send() wait until every setup call has answered. load() starts a navigation under a
 * new generation number, and the pipe's events (frame navigation, load event, response status,
 * crashes, paused requests) fill in its outcome, which finishLoad() reports once per load.
 * printToPdf() adds the user style, replaces an engine error page, refreshes the title and asks
 * for the PDF, and destruction disposes of the context.
 */
#include "printing/BrowserTab.h"

#include "printing/DevToolsPipe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QRectF>
#include <QTimer>

namespace {

// What a page may not do to a hidden page that no one looks at: open
// dialogs or windows, or ask to be printed (the browser then refuses to
// render it to PDF until that is dismissed).
const char *const QuietPageSource = R"JS(
(function () {
  var nothing = function () {};
  window.alert = nothing;
  window.print = nothing;
  window.confirm = function () { return false; };
  window.prompt = function () { return null; };
  window.open = function () { return null; };
})();
)JS";

// The CSS is JSON-encoded as a one-element array, so quotes, backslashes or line breaks in it
// become a valid script literal; for example a{content:"x"} becomes ["a{content:\"x\"}"], read
// back with [0]. The id check keeps a second run in the same document from adding a second style
// element.
QString styleSource(const QString &css)
{
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function () {"
                          "  if (document.getElementById('quillmoor-user-style'))"
                          "    return;"
                          "  const style = document.createElement('style');"
                          "  style.id = 'quillmoor-user-style';"
                          "  style.textContent = %1[0];"
                          "  (document.head || document.documentElement).appendChild(style);"
                          "})();")
        .arg(text);
}

// Ports are compared against these defaults so that an explicit default port is left out of a
// pattern; any other scheme gives -1.
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

// The request pattern of an origin: its scheme, host and port, any path.
QString originPattern(const QUrl &site)
{
    const int port = site.port(defaultPort(site.scheme()));
    QString pattern = site.scheme() + QStringLiteral("://") + site.host(QUrl::FullyEncoded);
    if (port != defaultPort(site.scheme()))
        pattern += QLatin1Char(':') + QString::number(port);
    return pattern + QStringLiteral("/*");
}

double inches(qreal points)
{
    return points / 72.0;
}

} // namespace

// Events and the pipe's end are connected before the first call, so nothing the browser says about
// this tab is missed. A failed context creation counts as the page being gone.
BrowserTab::BrowserTab(DevToolsPipe &pipe, const Setup &setup, QObject *parent)
    : QObject(parent), m_pipe(&pipe), m_setup(setup)
{
    connect(m_pipe, &DevToolsPipe::eventArrived, this, &BrowserTab::onEvent);
    connect(m_pipe, &DevToolsPipe::ended, this, &BrowserTab::onGone);
    m_pipe->call(QStringLiteral("Target.createBrowserContext"), {}, QString(), this,
                 [this](const QJsonObject &result, const QString &error) {
                     if (!error.isEmpty())
                         onGone();
                     else
                         created(result.value(QStringLiteral("browserContextId")).toString());
                 });
}

// Only a context that was created, on a pipe still running, is disposed of; no answer is waited
// for.
BrowserTab::~BrowserTab()
{
    // The context goes with its pages and their renderer, also one stuck in
    // a script; nothing of this reader's cookies stays behind.
    if (m_pipe && !m_contextId.isEmpty() && m_pipe->isRunning())
        m_pipe->call(QStringLiteral("Target.disposeBrowserContext"),
                     {{QStringLiteral("browserContextId"), m_contextId}});
}

// Downloads are denied and cookies are set on the context before the target exists, so the page's
// first request already carries them. A failure at creating or attaching ends the tab through
// onGone().
void BrowserTab::created(const QString &browserContextId)
{
    m_contextId = browserContextId;
    m_pipe->call(QStringLiteral("Browser.setDownloadBehavior"),
                 {{QStringLiteral("behavior"), QStringLiteral("deny")},
                  {QStringLiteral("browserContextId"), m_contextId}});
    const QJsonArray given = cookies();
    if (!given.isEmpty())
        m_pipe->call(QStringLiteral("Storage.setCookies"),
                     {{QStringLiteral("cookies"), given},
                      {QStringLiteral("browserContextId"), m_contextId}});
    m_pipe->call(
        QStringLiteral("Target.createTarget"),
        {{QStringLiteral("url"), QStringLiteral("about:blank")},
         {QStringLiteral("browserContextId"), m_contextId}},
        QString(), this, [this](const QJsonObject &result, const QString &error) {
            if (!error.isEmpty())
                return onGone();
            m_targetId = result.value(QStringLiteral("targetId")).toString();
            // flatten makes the session's messages travel on this same pipe, told apart by their
            // session id, which onEvent() relies on.
            m_pipe->call(
                QStringLiteral("Target.attachToTarget"),
                {{QStringLiteral("targetId"), m_targetId}, {QStringLiteral("flatten"), true}},
                QString(), this, [this](const QJsonObject &attached, const QString &problem) {
                    if (!problem.isEmpty())
                        return onGone();
                    this->attached(attached.value(QStringLiteral("sessionId")).toString());
                });
        });
}

// A cookie with a domain becomes one entry. A cookie without one becomes one entry for each site,
// tied to that site's URL, and is dropped when there are no sites. An empty path becomes "/". A
// session cookie gets no expiry, so it stays a session cookie.
QJsonArray BrowserTab::cookies() const
{
    QJsonArray all;
    for (const QNetworkCookie &cookie : m_setup.access.cookies) {
        QJsonObject base{
            {QStringLiteral("name"), QString::fromUtf8(cookie.name())},
            {QStringLiteral("value"), QString::fromUtf8(cookie.value())},
            {QStringLiteral("path"), cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path()},
            {QStringLiteral("httpOnly"), cookie.isHttpOnly()}};
        if (!cookie.isSessionCookie())
            base.insert(QStringLiteral("expires"),
                        double(cookie.expirationDate().toSecsSinceEpoch()));
        if (!cookie.domain().isEmpty()) {
            base.insert(QStringLiteral("domain"), cookie.domain());
            base.insert(QStringLiteral("secure"), cookie.isSecure());
            all.append(base);
            continue;
        }
        // A cookie without a domain is for the entries' own hosts; an https
        // entry's cookie never goes over plain http.
        for (const QUrl &site : m_setup.access.sites) {
            QJsonObject forSite = base;
            forSite.insert(QStringLiteral("url"), site.toString());
            forSite.insert(QStringLiteral("secure"),
                           cookie.isSecure() || site.scheme() == QLatin1String("https"));
            all.append(forSite);
        }
    }
    return all;
}

void BrowserTab::attached(const QString &sessionId)
{
    // The counter rises with each setup call sent and falls with each answer, whatever the answer
    // says; ready() runs when it is back at zero.
    m_sessionId = sessionId;
    // The page is used once all of this has been answered: a document loaded
    // before would not be watched.
    m_setupCalls = 0;
    const auto setUp = [this](const QString &method, const QJsonObject &params = {}) {
        ++m_setupCalls;
        m_pipe->call(method, params, m_sessionId, this,
                     [this](const QJsonObject &, const QString &) {
                         if (--m_setupCalls == 0)
                             ready();
                     });
    };
    setUp(QStringLiteral("Page.enable"));
    // For the HTTP status of each document.
    setUp(QStringLiteral("Network.enable"));
    // With scripts allowed, the quieting script and the optional watch script run in every new
    // document. With scripts off, neither is installed and execution is disabled instead.
    if (m_setup.access.scripts) {
        setUp(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
              {{QStringLiteral("source"), QString::fromLatin1(QuietPageSource)}});
        if (!m_setup.watchScript.isEmpty())
            setUp(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
                  {{QStringLiteral("source"), m_setup.watchScript}});
    } else {
        setUp(QStringLiteral("Emulation.setScriptExecutionDisabled"),
              {{QStringLiteral("value"), true}});
    }
    if (!m_setup.media.isEmpty())
        setUp(QStringLiteral("Emulation.setEmulatedMedia"),
              {{QStringLiteral("media"), m_setup.media}});
    // Headers and the login go through this page's own rules, for the
    // entries' origins only.
    const PageAccess &access = m_setup.access;
    // Request interception is turned on only when there are headers or a login and at least one
    // site. Without it, neither onRequestPaused() nor onAuthRequired() is ever called. Auth
    // requests are handled only when a user is set.
    if ((!access.headers.isEmpty() || !access.user.isEmpty()) && !access.sites.isEmpty()) {
        QJsonArray patterns;
        for (const QUrl &site : access.sites)
            patterns.append(QJsonObject{{QStringLiteral("urlPattern"), originPattern(site)}});
        setUp(QStringLiteral("Fetch.enable"),
              {{QStringLiteral("patterns"), patterns},
               {QStringLiteral("handleAuthRequests"), !access.user.isEmpty()}});
    }
}

// m_ready is set first and the queue is emptied before it runs, so each queued call goes straight
// to the pipe, in the order it was queued.
void BrowserTab::ready()
{
    m_ready = true;
    for (const auto &call : std::exchange(m_waiting, {}))
        call();
}

// A tab that is gone answers "page gone" from the event loop, never inside the caller's own call.
// Before ready(), the call is queued and goes through send() again later, so the gone check is
// made again then.
void BrowserTab::send(const QString &method, const QJsonObject &params,
                      std::function<void(const QJsonObject &, const QString &)> answer)
{
    if (m_gone || !m_pipe) {
        if (answer)
            QTimer::singleShot(0, this, [answer] { answer({}, QStringLiteral("page gone")); });
        return;
    }
    if (!m_ready) {
        m_waiting.append([this, method, params, answer] { send(method, params, answer); });
        return;
    }
    m_pipe->call(method, params, m_sessionId, this, std::move(answer));
}

void BrowserTab::load(const QUrl &url)
{
    // The generation number lets the answer to an earlier navigation be recognised and ignored.
    // Each per-load flag is reset here, including the one-login-per-document flag.
    const quint64 generation = ++m_generation;
    m_committed = false;
    m_errorPage = false;
    m_failure = LoadReason();
    m_errorText.clear();
    m_status = 0;
    m_answered = false;
    m_loadReported = false;
    m_loginGiven = false;
    send(QStringLiteral("Page.navigate"),
         {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}},
         [this, generation](const QJsonObject &result, const QString &error) {
             // An answer to an older load() is dropped.
             if (generation != m_generation)
                 return;
             m_answered = true;
             if (!error.isEmpty()) {
                 // The address itself was refused (or the page is gone).
                 m_failure = m_gone ? LoadReason::Kind::NotResponding : LoadReason::Kind::Refused;
                 return finishLoad(false);
             }
             m_errorText = result.value(QStringLiteral("errorText")).toString();
             // A navigation that becomes a download never shows a document, so the load ends at
             // once as failed.
             if (result.value(QStringLiteral("isDownload")).toBool()) {
                 m_failure = LoadReason::Kind::NotADocument;
                 return finishLoad(false);
             }
             // For other errors, the reason is kept and finishLoad() waits for the error page's
             // load event, which then reports failure.
             if (!m_errorText.isEmpty()) {
                 m_failure = reasonOf(m_errorText);
                 // A stopped navigation shows nothing; others show an error
                 // page, whose load event follows.
                 if (m_errorText == QLatin1String("net::ERR_ABORTED"))
                     finishLoad(false);
                 return;
             }
             // A move within the document loads nothing.
             if (!result.contains(QStringLiteral("loaderId"))) {
                 m_committed = true;
                 finishLoad(true);
             }
         });
}

// Goes through send(), so before ready() it waits in the queue like any other call.
void BrowserTab::stopLoading()
{
    send(QStringLiteral("Page.stopLoading"));
}

// Only the first report of a load counts: the navigation answer and the load event can both end up
// here. An HTTP status of 400 or above overrides success; for example, a 404 gives
// fromHttpStatus(404) and loadFinished(false).
void BrowserTab::finishLoad(bool ok)
{
    if (m_loadReported)
        return;
    m_loadReported = true;
    if (m_status >= 400) {
        m_failure = LoadReason::fromHttpStatus(m_status);
        ok = false;
    }
    // A recorded failure makes the load fail even when the page itself loaded, for example an
    // error page.
    emit loadFinished(ok && m_failure.isNone());
}

void BrowserTab::onEvent(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    // Events without a session are browser-wide: only those naming this tab's target or session
    // are acted on.
    if (sessionId.isEmpty()) {
        const QJsonObject info = params.value(QStringLiteral("targetInfo")).toObject();
        if (method == QLatin1String("Target.targetInfoChanged") &&
            info.value(QStringLiteral("targetId")).toString() == m_targetId)
            m_title = info.value(QStringLiteral("title")).toString();
        else if ((method == QLatin1String("Target.targetCrashed") &&
                  params.value(QStringLiteral("targetId")).toString() == m_targetId) ||
                 (method == QLatin1String("Target.detachedFromTarget") && !m_sessionId.isEmpty() &&
                  params.value(QStringLiteral("sessionId")).toString() == m_sessionId))
            onGone();
        return;
    }
    // The pipe may carry other sessions' events; those are ignored here.
    if (sessionId != m_sessionId)
        return;
    if (method == QLatin1String("Page.frameNavigated")) {
        const QJsonObject frame = params.value(QStringLiteral("frame")).toObject();
        // Only the documents of this tab's own loads count, not its first blank one.
        if (frame.contains(QStringLiteral("parentId")) || m_generation == 0)
            return;
        // An unreachableUrl means the engine shows an error page; m_url then holds the address
        // that failed, so showErrorPage() can name it.
        m_committed = true;
        const QString unreachable = frame.value(QStringLiteral("unreachableUrl")).toString();
        m_errorPage = !unreachable.isEmpty();
        m_url = QUrl(m_errorPage ? unreachable : frame.value(QStringLiteral("url")).toString());
    } else if (method == QLatin1String("Page.navigatedWithinDocument")) {
        // Only a move within the document of the main frame counts; the code treats the target id
        // as that frame's id.
        if (params.value(QStringLiteral("frameId")).toString() == m_targetId)
            m_url = QUrl(params.value(QStringLiteral("url")).toString());
    } else if (method == QLatin1String("Page.domContentEventFired")) {
        // The user style is added again in each new document, as soon as its DOM is ready.
        addStyle();
    } else if (method == QLatin1String("Page.loadEventFired")) {
        // A load event before the navigation was answered is the previous document's.
        if (m_answered)
            finishLoad(m_failure.isNone());
    } else if (method == QLatin1String("Network.responseReceived")) {
        const QJsonObject response = params.value(QStringLiteral("response")).toObject();
        const QUrl address(response.value(QStringLiteral("url")).toString());
        // The status is kept only for the main frame's document over http or https; file: or data:
        // loads leave it at 0, which finishLoad() treats as no HTTP failure.
        if (params.value(QStringLiteral("type")).toString() == QLatin1String("Document") &&
            params.value(QStringLiteral("frameId")).toString() == m_targetId &&
            address.scheme().startsWith(QLatin1String("http")))
            m_status = response.value(QStringLiteral("status")).toInt();
    } else if (method == QLatin1String("Page.javascriptDialogOpening")) {
        // A dialog is dismissed at once, so a blocked page does not hold up loading or printing.
        send(QStringLiteral("Page.handleJavaScriptDialog"), {{QStringLiteral("accept"), false}});
    } else if (method == QLatin1String("Inspector.targetCrashed")) {
        onGone();
    } else if (method == QLatin1String("Fetch.requestPaused")) {
        onRequestPaused(params);
    } else if (method == QLatin1String("Fetch.authRequired")) {
        onAuthRequired(params);
    }
}

void BrowserTab::onRequestPaused(const QJsonObject &params)
{
    // Every paused request is continued here, with or without new headers; without this call the
    // request would stay paused.
    const QString requestId = params.value(QStringLiteral("requestId")).toString();
    const QJsonObject request = params.value(QStringLiteral("request")).toObject();
    const QUrl address(request.value(QStringLiteral("url")).toString());
    QJsonObject answer{{QStringLiteral("requestId"), requestId}};
    const PageAccess &access = m_setup.access;
    if (!access.headers.isEmpty() && access.isOwnSite(address)) {
        QJsonArray headers;
        const QJsonObject original = request.value(QStringLiteral("headers")).toObject();
        for (auto it = original.begin(); it != original.end(); ++it) {
            // Original headers that share a name with one of the reader's own (compared ignoring
            // case) are dropped, and the reader's own headers are added after. For example,
            // "User-Agent: X" plus the reader's "user-agent: Y" gives only "user-agent: Y".
            const bool replaced =
                std::any_of(access.headers.cbegin(), access.headers.cend(), [&](const auto &own) {
                    return it.key().compare(QString::fromLatin1(own.first), Qt::CaseInsensitive) ==
                           0;
                });
            if (!replaced)
                headers.append(QJsonObject{{QStringLiteral("name"), it.key()},
                                           {QStringLiteral("value"), it.value().toString()}});
        }
        for (const auto &[name, value] : access.headers)
            headers.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                                       {QStringLiteral("value"), QString::fromUtf8(value)}});
        // A request to another origin is continued without a headers field, so it keeps its own
        // headers.
        answer.insert(QStringLiteral("headers"), headers);
    }
    send(QStringLiteral("Fetch.continueRequest"), answer);
}

void BrowserTab::onAuthRequired(const QJsonObject &params)
{
    // No one types a password into a hidden page: the reader's login is
    // given once per document, to the entries' own origins only; asked
    // again (a wrong password), it is refused and the entry says why.
    const QJsonObject request = params.value(QStringLiteral("request")).toObject();
    const QUrl address(request.value(QStringLiteral("url")).toString());
    const PageAccess &access = m_setup.access;
    QJsonObject response{{QStringLiteral("response"), QStringLiteral("CancelAuth")}};
    // m_loginGiven is reset by each load(), so each document gets exactly one try; any later
    // challenge, or one for another origin, is cancelled.
    if (!access.user.isEmpty() && access.isOwnSite(address) && !m_loginGiven) {
        m_loginGiven = true;
        response = {{QStringLiteral("response"), QStringLiteral("ProvideCredentials")},
                    {QStringLiteral("username"), access.user},
                    {QStringLiteral("password"), access.password}};
    }
    send(QStringLiteral("Fetch.continueWithAuth"),
         {{QStringLiteral("requestId"), params.value(QStringLiteral("requestId")).toString()},
          {QStringLiteral("authChallengeResponse"), response}});
}

void BrowserTab::onGone()
{
    // Reports once only; setting m_gone makes every later send() answer "page gone".
    if (m_gone)
        return;
    m_gone = true;
    // Told from the event loop: never from inside a call that is being made.
    QTimer::singleShot(0, this, [this] { emit rendererGone(); });
}

void BrowserTab::addStyle()
{
    // Nothing is sent when there is no style sheet.
    if (!m_setup.access.styleSheet.isEmpty())
        send(QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), styleSource(m_setup.access.styleSheet)}});
}

void BrowserTab::evaluate(const QString &expression,
                          const std::function<void(const QVariant &)> &answer)
{
    send(QStringLiteral("Runtime.evaluate"),
         {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}},
         [answer](const QJsonObject &result, const QString &error) {
             // A failed call, or an expression that throws, gives an empty QVariant. returnByValue
             // makes the result come back as a JSON value.
             if (!error.isEmpty() || result.contains(QStringLiteral("exceptionDetails")))
                 return answer(QVariant());
             answer(result.value(QStringLiteral("result"))
                        .toObject()
                        .value(QStringLiteral("value"))
                        .toVariant());
         });
}

void BrowserTab::printToPdf(const PdfSettings &settings,
                            const std::function<void(const QByteArray &)> &answer)
{
    // The style, the error page, the title query and the PDF request all go through send() in this
    // order, so the PDF is made after the first three have been sent.
    addStyle();
    if (m_errorPage)
        showErrorPage();
    // The title as the document has it now (the browser's copy may lag);
    // answered before the PDF.
    send(QStringLiteral("Runtime.evaluate"),
         {{QStringLiteral("expression"), QStringLiteral("document.title")},
          {QStringLiteral("returnByValue"), true}},
         [this](const QJsonObject &result, const QString &error) {
             const QString title = result.value(QStringLiteral("result"))
                                       .toObject()
                                       .value(QStringLiteral("value"))
                                       .toString();
             if (error.isEmpty() && !title.isEmpty())
                 m_title = title;
         });
    // fullRect() is the whole sheet, margins included; the margins are passed separately.
    const QRectF paper = settings.layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = settings.layout.margins(QPageLayout::Point);
    send(QStringLiteral("Page.printToPDF"),
         {{QStringLiteral("paperWidth"), inches(paper.width())},
          {QStringLiteral("paperHeight"), inches(paper.height())},
          {QStringLiteral("marginTop"), inches(margins.top())},
          {QStringLiteral("marginBottom"), inches(margins.bottom())},
          {QStringLiteral("marginLeft"), inches(margins.left())},
          {QStringLiteral("marginRight"), inches(margins.right())},
          {QStringLiteral("scale"), settings.scalePercent / 100.0},
          {QStringLiteral("printBackground"), settings.backgrounds},
          // A document's own @page rules win where it sets them.
          {QStringLiteral("preferCSSPageSize"), true},
          {QStringLiteral("generateTaggedPDF"), true},
          {QStringLiteral("generateDocumentOutline"), settings.outline}},
         [answer](const QJsonObject &result, const QString &error) {
             // A failed print call gives an empty array; otherwise the PDF arrives as base64 and
             // is decoded.
             if (!error.isEmpty())
                 return answer(QByteArray());
             answer(QByteArray::fromBase64(
                 result.value(QStringLiteral("data")).toString().toLatin1()));
         });
}

void BrowserTab::showErrorPage()
{
    // The engine's own error page is empty: this one says what a browser says.
    const QString address = m_url.toDisplayString(QUrl::RemovePassword);
    // For example, "net::ERR_NAME_NOT_RESOLVED" is shown as "ERR_NAME_NOT_RESOLVED". Both the
    // address and the code are HTML-escaped, and the address is shown without its password.
    QString code = m_errorText;
    code.remove(QStringLiteral("net::"));
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "</head><body style=\"font-family: sans-serif; margin: 2em\">"
                       "<h1>This page cannot be shown</h1><p>%1</p><p>%2</p></body></html>")
            .arg(address.toHtmlEscaped(), code.toHtmlEscaped());
    send(QStringLiteral("Page.setDocumentContent"),
         {{QStringLiteral("frameId"), m_targetId}, {QStringLiteral("html"), html}});
    // Cleared so that a second print of the same document does not replace it again.
    m_errorPage = false;
}

bool BrowserTab::rendersScheme(const QString &scheme)
{
    static const QStringList schemes = {"http", "https", "file", "data", "about", "blob"};
    // Only these schemes, in any letter case, are ones the page can show.
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

// Maps the browser's error text, with or without its "net::" prefix, to a load reason. Any code
// not listed gives LoadFailed; for example, "net::ERR_CERT_DATE_INVALID" matches the "ERR_CERT_"
// prefix and gives Tls.
LoadReason BrowserTab::reasonOf(const QString &errorText)
{
    QString code = errorText;
    code.remove(QStringLiteral("net::"));
    if (code == QLatin1String("ERR_FILE_NOT_FOUND"))
        return LoadReason::Kind::NotFound;
    if (code == QLatin1String("ERR_CONNECTION_REFUSED") ||
        code == QLatin1String("ERR_UNSAFE_PORT") || code == QLatin1String("ERR_INVALID_URL") ||
        code == QLatin1String("ERR_DISALLOWED_URL_SCHEME") ||
        code == QLatin1String("ERR_UNKNOWN_URL_SCHEME"))
        return LoadReason::Kind::Refused;
    if (code.startsWith(QLatin1String("ERR_CERT_")) || code.startsWith(QLatin1String("ERR_SSL_")) ||
        code.contains(QLatin1String("TLS")) ||
        code == QLatin1String("ERR_BAD_SSL_CLIENT_AUTH_CERT"))
        return LoadReason::Kind::Tls;
    // A navigation the browser stopped is reported as not a document.
    if (code == QLatin1String("ERR_ABORTED"))
        return LoadReason::Kind::NotADocument;
    return LoadReason::Kind::LoadFailed;
}

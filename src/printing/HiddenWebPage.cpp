/*
 * Lets the hidden page do nothing but load. Permission requests are denied, full-screen,
 * protocol-handler and file-system requests are rejected, and new windows are not made. Page
 * dialogs are answered with no, and navigation only goes ahead for schemes the engine shows
 * itself.
 */
#include "printing/HiddenWebPage.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

HiddenWebPage::HiddenWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool HiddenWebPage::rendersScheme(const QString &scheme)
{
    static const QStringList schemes = {"http", "https", "file", "data", "about", "blob"};
    // The check ignores case, so "HTTPS" passes like "https"; an empty scheme never does.
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

bool HiddenWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    return rendersScheme(url.scheme());
}

QWebEnginePage *HiddenWebPage::createWindow(WebWindowType)
{
    // With no page returned, no new window is created, so a link or script asking for one opens
    // nothing.
    return nullptr;
}

void HiddenWebPage::javaScriptAlert(const QUrl &, const QString &) {}

bool HiddenWebPage::javaScriptConfirm(const QUrl &, const QString &)
{
    // The script's confirm() gets false at once, so nothing waits for an answer.
    return false;
}

bool HiddenWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

// What the reader brings to the pages besides their addresses: a login
// (cookies, request headers, HTTP authentication), a style sheet of their
// own, and whether the pages' scripts run.
struct PageAccess
{
    // The entries' own sites (scheme, host and port): cookies without a
    // domain are set for them, and the headers go to their hosts only.
    QList<QUrl> sites;
    QList<QNetworkCookie> cookies;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Given once per document when one of the sites asks for a login.
    QString user;
    QString password;
    // CSS added to every page after its own.
    QString styleSheet;
    bool scripts = true;

    // The sites of the entries that are web addresses.
    static QList<QUrl> sitesOf(const QStringList &entries)
    {
        QList<QUrl> sites;
        for (const QString &entry : entries) {
            const QUrl url(entry.trimmed());
            if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
                continue;
            const QUrl site = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                           QUrl::RemoveFragment | QUrl::RemoveUserInfo);
            if (!site.host().isEmpty() && !sites.contains(site))
                sites.append(site);
        }
        return sites;
    }
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <utility>

// What the reader brings to the pages besides their addresses: a login
// (cookies, request headers, HTTP authentication), a style sheet of their
// own, and whether the pages' scripts run.
struct PageAccess
{
    // The entries' own sites (scheme, host and port): cookies without a
    // domain are set for their hosts, and the headers and the login go to
    // these origins only.
    QList<QUrl> sites;
    QList<QNetworkCookie> cookies;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Given once per document when one of the sites asks for a login.
    QString user;
    QString password;
    // CSS added to every page after its own.
    QString styleSheet;
    bool scripts = true;

    // Whether the address is of one of the entries' own origins: the same
    // scheme, host and port, so an https entry's secrets never go over http
    // nor to another server of the same host.
    bool isOwnSite(const QUrl &url) const
    {
        return std::any_of(sites.cbegin(), sites.cend(),
                           [&](const QUrl &site) { return sameOrigin(site, url); });
    }

    static bool sameOrigin(const QUrl &one, const QUrl &other)
    {
        const auto port = [](const QUrl &url) {
            return url.port(url.scheme() == QLatin1String("https")  ? 443
                            : url.scheme() == QLatin1String("http") ? 80
                                                                    : -1);
        };
        return one.scheme() == other.scheme() &&
               one.host().compare(other.host(), Qt::CaseInsensitive) == 0 &&
               port(one) == port(other);
    }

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

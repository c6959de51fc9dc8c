#include "printing/RequestHeaders.h"

RequestHeaders::RequestHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers,
                               const QSet<QString> &hosts, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_headers(headers), m_hosts(hosts)
{}

void RequestHeaders::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    if (!m_hosts.contains(url.host().toLower()))
        return;
    for (const auto &[name, value] : m_headers)
        info.setHttpHeader(name, value);
}

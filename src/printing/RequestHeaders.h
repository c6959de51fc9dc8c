#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QWebEngineUrlRequestInterceptor>
#include <utility>

// Adds the reader's headers to every request to one of the given hosts,
// and to no other, so a login header does not leak to third parties.
class RequestHeaders : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    RequestHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers,
                   const QSet<QString> &hosts, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QSet<QString> m_hosts;
};

/*
 * Sets each of the page access's headers on a request that Qt WebEngine intercepts, but only when
 * the page access counts the URL as its own site.
 */
#include "printing/RequestHeaders.h"

RequestHeaders::RequestHeaders(const PageAccess &access, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_access(access)
{}

void RequestHeaders::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!m_access.isOwnSite(info.requestUrl()))
        return;
    for (const auto &[name, value] : m_access.headers)
        info.setHttpHeader(name, value);
}

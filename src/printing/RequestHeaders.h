#pragma once

#include "printing/PageAccess.h"

#include <QByteArray>
#include <QList>
#include <QWebEngineUrlRequestInterceptor>
#include <utility>

// Adds the reader's headers to every request to one of the entries' own
// origins, and to no other, so a login header does not leak to third
// parties, to other servers of the same host or over plain http.
class RequestHeaders : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    RequestHeaders(const PageAccess &access, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    PageAccess m_access;
};

#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps a page's scripts from reading local files (XMLHttpRequest, fetch)
// into what is printed, as a browser does. The pictures, style sheets and
// scripts a local document names still load.
class LocalReadGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

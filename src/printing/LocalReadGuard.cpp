/*
 * Blocks requests typed as XHR for local file URLs; every other request passes.
 */
#include "printing/LocalReadGuard.h"

void LocalReadGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr &&
        info.requestUrl().isLocalFile())
        info.block(true);
}

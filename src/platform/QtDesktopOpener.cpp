/*
 * Opens a URL with the desktop's default handler and reports whether that worked.
 */
#include "platform/QtDesktopOpener.h"

#include <QDesktopServices>

bool QtDesktopOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

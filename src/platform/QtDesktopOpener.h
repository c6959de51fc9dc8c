/*
 * A DesktopOpener that hands each URL to Qt's desktop services.
 */
#pragma once

#include "platform/DesktopOpener.h"

class QtDesktopOpener : public DesktopOpener
{
public:
    bool openUrl(const QUrl &url) override;
};

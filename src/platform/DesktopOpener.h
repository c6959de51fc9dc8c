#pragma once

#include <QUrl>

// Opens addresses and folders with the desktop's own handlers, never through a shell.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // Hands the address to the desktop; returns false when no handler took it.
    virtual bool openUrl(const QUrl &url) = 0;
};

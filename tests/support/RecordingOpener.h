#pragma once

#include "platform/DesktopOpener.h"

#include <QList>

// Records what would have been handed to the desktop, and opens nothing.
class RecordingOpener : public DesktopOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};

#pragma once

#include "core/Dialogs.h"

// Dialogs for a program without a window: messages go to standard error,
// questions are answered No, and nothing is ever chosen.
class ConsoleDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override;
    QString showOpen(const OpenFileRequest &request) override;
    QString browseForFolder(const QString &prompt, const QString &startFolder) override;
};

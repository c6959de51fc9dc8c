#pragma once

#include "core/Dialogs.h"

#include <cstdio>

// Dialogs for the benchmarks: messages go to standard error and are counted;
// nothing asks a person.
class SilentDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &text, const QString &, Buttons, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString showOpen(const OpenFileRequest &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }

    int messages = 0;
};

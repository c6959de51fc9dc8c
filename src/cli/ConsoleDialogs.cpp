#include "cli/ConsoleDialogs.h"

#include <cstdio>

// Writes the message as one line on standard error. It answers No to every Yes/No question and Ok
// otherwise, and the icon is ignored.
Dialogs::Answer ConsoleDialogs::messageBox(const QString &text, const QString &title,
                                           Buttons buttons, Icon)
{
    QString line = text;
    // CR LF and CR become spaces, and simplified() folds lone LF and runs of spaces into one
    // space.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), ' ');
    const QString heading = titleOrApplicationTitle(title);
    std::fprintf(stderr, "%s%s\n", heading.isEmpty() ? "" : qPrintable(heading + ": "),
                 qPrintable(line.simplified()));
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

QString ConsoleDialogs::inputBox(const QString &, const QString &, const QString &)
{
    return QString();
}

QString ConsoleDialogs::showOpen(const OpenFileRequest &)
{
    return QString();
}

QString ConsoleDialogs::browseForFolder(const QString &, const QString &)
{
    return QString();
}

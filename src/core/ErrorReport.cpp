#include "core/ErrorReport.h"

#include "core/Dialogs.h"

QString errorReportText(const QString &location, int lineLabel, const QString &description)
{
    return description + QLatin1String("\r\n") + location + QLatin1String("at line ") +
           QString::number(lineLabel) + QLatin1String("\r\r") +
           QLatin1String("Please email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}

void ShowErrorReport(Dialogs &dialogs, const QString &location, int lineLabel,
                     const QString &description)
{
    dialogs.messageBox(errorReportText(location, lineLabel, description),
                       QStringLiteral("Application Error"), Dialogs::Buttons::Ok,
                       Dialogs::Icon::Exclamation);
}

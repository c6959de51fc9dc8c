#pragma once

#include <QString>

class Dialogs;

// The support address that closes every error report.
inline constexpr const char SupportAddress[] = "support@quillmoor.example";

// The text of the common error report.
QString errorReportText(const QString &location, int lineLabel, const QString &description);

// Shows the common "Application Error" report and returns when it is closed.
void ShowErrorReport(Dialogs &dialogs, const QString &location, int lineLabel,
                     const QString &description);

/*
 * Builds the two fixed texts shown by the information dialogs. In the help text, lines are
 * separated by carriage returns, and the web site and support addresses are inserted from
 * constants defined elsewhere.
 */
#include "app/HelpTexts.h"

#include "app/WebSiteOpener.h"
#include "core/ErrorReport.h"

QString helpMessageText()
{
    // The doubled carriage returns leave an empty line between paragraphs. The address constants
    // are Latin-1 and are joined between the literal pieces.
    return QStringLiteral("This software will print many HTML files/URLs at once\r\r"
                          "You can load entries like\r\r") +
           QLatin1String(WebSiteAddress) +
           QStringLiteral("\r/home/vadrel/hello.html\r\r"
                          "and this software will print them all.\r\r"
                          "Please contact ") +
           QLatin1String(SupportAddress) + QStringLiteral(" if you have any questions.");
}

QString pauseExplanationText()
{
    return QStringLiteral("Please use this feature to slow down the printing process if you are "
                          "receiving errors in your physical printouts.");
}

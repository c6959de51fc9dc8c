#include "support/RecordingPrinters.h"

#include "app/AppError.h"

void RecordingPrinters::SetDefaultPrinterByName(const QString &name)
{
    defaultSwitches.append(name);
    if (names.contains(name))
        defaultName = name;
}

void RecordingPrinters::printPdf(const QByteArray &pdf, const QString &title)
{
    if (onJob)
        onJob(title);
    if (refuseJobs || defaultName.isEmpty())
        throw AppError(482, QStringLiteral("No default printer is set"));
    jobs.append({defaultName, title, pdf});
}

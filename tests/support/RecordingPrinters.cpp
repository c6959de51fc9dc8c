#include "support/RecordingPrinters.h"

#include "app/AppError.h"

void RecordingPrinters::SetDefaultPrinterByName(const QString &name)
{
    defaultSwitches.append(name);
    events.append(QStringLiteral("default:") + name);
    if (names.contains(name))
        defaultName = name;
}

void RecordingPrinters::printPdf(const QByteArray &pdf, const QString &title)
{
    events.append(QStringLiteral("job:") + title);
    if (onJob)
        onJob(title);
    if (refuseJobs || defaultName.isEmpty())
        throw AppError(482, QStringLiteral("No default printer is set"));
    jobs.append({defaultName, title, pdf});
}

#include "support/RecordingPrinters.h"

#include "core/AppError.h"

#include <QEventLoop>
#include <QTimer>

void RecordingPrinters::SetDefaultPrinterByName(const QString &name)
{
    defaultSwitches.append(name);
    events.append(QStringLiteral("default:") + name);
    if (names.contains(name))
        defaultName = name;
}

void RecordingPrinters::setDestination(const QString &name)
{
    destination = name;
    events.append(QStringLiteral("destination:") + name);
}

QPageSize RecordingPrinters::defaultPaperSize()
{
    if (paperAnswerMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(paperAnswerMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return QPageSize(QPageSize::A4);
}

Printers::Readiness RecordingPrinters::readiness()
{
    if (unreachable)
        return Readiness::ServiceUnreachable;
    return names.isEmpty() ? Readiness::NoPrinter : Readiness::Ready;
}

int RecordingPrinters::printPdf(const QByteArray &pdf, const QString &title)
{
    events.append(QStringLiteral("job:") + title);
    if (onJob)
        onJob(title);
    if (refuseJobs)
        throw AppError(482, QStringLiteral("The printer is not accepting jobs"));
    if (!destination.isEmpty() && !names.contains(destination))
        throw AppError(482, QStringLiteral("The printer %1 is not available.").arg(destination));
    const QString printer = destination.isEmpty() ? defaultName : destination;
    if (printer.isEmpty())
        throw AppError(482, QStringLiteral("The printer is not available"));
    jobs.append({printer, title, pdf});
    return int(jobs.size());
}

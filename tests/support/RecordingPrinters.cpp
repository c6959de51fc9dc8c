/*
 * Answers the printing interface from public fields that a test sets, and appends each step to
 * events. listPrinters and checkDestination reply before they return. prepareRun checks the
 * destination, may switch the default and fixes the run's destination, which record then uses for
 * every job. submitPdf records a job at once, or after jobAnswerMs through a timer on the
 * context's event loop.
 */
#include "support/RecordingPrinters.h"

#include <QTimer>

void RecordingPrinters::listPrinters(QObject *context,
                                     std::function<void(const PrinterList &)> done)
{
    Q_UNUSED(context);
    // An unreachable service is reported as an empty list.
    if (unreachable) {
        done(PrinterList());
        return;
    }
    done({names, defaultName});
}

void RecordingPrinters::checkDestination(const QString &printer, QObject *context, CheckAnswer done)
{
    Q_UNUSED(context);
    done(checkOf(printer));
}

void RecordingPrinters::prepareRun(const std::optional<QString> &newDefault,
                                   const QString &runDestination, QObject *context, RunAnswer done)
{
    Q_UNUSED(context);
    const DestinationCheck check = checkOf(runDestination);
    // A destination that is not ready changes nothing and logs no event, but the answer still
    // carries the layout.
    if (check.readiness != Readiness::Ready) {
        done({check, layout});
        return;
    }
    if (newDefault) {
        defaultSwitches.append(*newDefault);
        events.append(QStringLiteral("default:") + *newDefault);
        // The switch is logged even for a name missing from names, but then defaultName stays as
        // it was.
        if (names.contains(*newDefault))
            defaultName = *newDefault;
    }
    // endRun does not clear destination, so later jobs keep going there until a test resets it.
    destination = runDestination;
    events.append(QStringLiteral("destination:") + runDestination);
    events.append(QStringLiteral("run:begin"));
    done({check, layout});
}

void RecordingPrinters::submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                                  JobAnswer done)
{
    if (jobAnswerMs <= 0) {
        const auto [jobId, problem] = record(pdf, title);
        done(jobId, problem);
        return;
    }
    // The timer belongs to context, so the answer is dropped if that object is destroyed first;
    // the lambda also captures this, so this object must outlive the wait.
    QTimer::singleShot(jobAnswerMs, context, [this, pdf, title, done = std::move(done)] {
        const auto [jobId, problem] = record(pdf, title);
        done(jobId, problem);
    });
}

Printers::DestinationCheck RecordingPrinters::checkOf(const QString &printer) const
{
    DestinationCheck check;
    check.readiness = readiness();
    if (check.readiness == Readiness::Ready) {
        // An empty printer name asks for the default name instead of whether a printer exists; a
        // service that is not ready leaves both fields as they were constructed.
        if (printer.isEmpty())
            check.defaultName = defaultName;
        else
            check.exists = names.contains(printer);
    }
    return check;
}

Printers::Readiness RecordingPrinters::readiness() const
{
    if (unreachable)
        return Readiness::ServiceUnreachable;
    return names.isEmpty() ? Readiness::NoPrinter : Readiness::Ready;
}

std::pair<int, QString> RecordingPrinters::record(const QByteArray &pdf, const QString &title)
{
    events.append(QStringLiteral("job:") + title);
    if (onJob)
        onJob(title);
    // The event and onJob come before every refusal check, so refused jobs are logged as well.
    if (refuseJobs)
        return {0, QStringLiteral("The printer is not accepting jobs")};
    // A run's destination that was removed from names after prepareRun refuses the job.
    if (!destination.isEmpty() && !names.contains(destination))
        return {0, QStringLiteral("The printer %1 is not available.").arg(destination)};
    const QString printer = destination.isEmpty() ? defaultName : destination;
    if (printer.isEmpty())
        return {0, QStringLiteral("The printer is not available")};
    jobs.append({printer, title, pdf});
    // Ids count only recorded jobs and start at 1: with two jobs already recorded the next one
    // gets 3, while 0 marks a refusal.
    return {int(jobs.size()), QString()};
}

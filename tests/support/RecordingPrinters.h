#pragma once

#include "platform/Printers.h"

#include <QList>
#include <functional>

// A printing system that keeps every job instead of printing it, and can
// be told to refuse jobs as a missing printer would. It answers at once,
// or after jobAnswerMs from the event loop, as a print service asked off
// the application's thread does.
class RecordingPrinters : public Printers
{
public:
    struct Job
    {
        QString printer;
        QString title;
        QByteArray pdf;
    };

    void listPrinters(QObject *context, std::function<void(const PrinterList &)> done) override;
    void checkDestination(const QString &printer, QObject *context, CheckAnswer done) override;
    void prepareRun(const std::optional<QString> &newDefault, const QString &destination,
                    QObject *context, RunAnswer done) override;
    void endRun() override
    {
        events.append(QStringLiteral("run:end"));
        if (onRunEnd)
            onRunEnd();
    }
    // The job's id is its position among the recorded jobs.
    void submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                   JobAnswer done) override;

    QStringList names;
    QString defaultName;
    // Set by a run: jobs go there instead of to the default.
    QString destination;
    bool refuseJobs = false;
    bool unreachable = false;
    // The page a run's documents are laid out on.
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter};
    // When not zero, a job is answered this long after it was handed over.
    int jobAnswerMs = 0;
    QList<Job> jobs;
    QStringList defaultSwitches;
    // "default:NAME", "destination:NAME", "run:begin", "job:TITLE" and
    // "run:end" in the order they happened; others may add theirs.
    QStringList events;
    // Called at each job, before it is recorded: lets a test look at the window then.
    std::function<void(const QString &title)> onJob;
    // Called as a run ends, before the window hears of it.
    std::function<void()> onRunEnd;

private:
    Readiness readiness() const;
    DestinationCheck checkOf(const QString &printer) const;
    // The job's id, or why it was refused.
    std::pair<int, QString> record(const QByteArray &pdf, const QString &title);
};

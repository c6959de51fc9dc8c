#pragma once

#include "platform/Printers.h"

#include <QList>
#include <functional>

// A printing system that keeps every job instead of printing it, and can
// be told to refuse jobs as a missing printer would.
class RecordingPrinters : public Printers
{
public:
    struct Job
    {
        QString printer;
        QString title;
        QByteArray pdf;
    };

    Readiness readiness() override;
    QStringList printerNames() override { return names; }
    QString defaultPrinterName() override { return defaultName; }
    bool destinationExists(const QString &name) override { return names.contains(name); }
    void setDestination(const QString &name) override;
    void SetDefaultPrinterByName(const QString &name) override;
    void beginRun() override { events.append(QStringLiteral("run:begin")); }
    void endRun() override { events.append(QStringLiteral("run:end")); }
    QPageSize defaultPaperSize() override;
    // Returns the job's position among the recorded jobs as its id.
    int printPdf(const QByteArray &pdf, const QString &title) override;

    QStringList names;
    QString defaultName;
    // Set by setDestination(): jobs go there instead of to the default.
    QString destination;
    bool refuseJobs = false;
    bool unreachable = false;
    // When not zero, the paper size is answered after this long from an
    // event loop, as a print service asked off the window's thread is.
    int paperAnswerMs = 0;
    QList<Job> jobs;
    QStringList defaultSwitches;
    // "default:NAME", "destination:NAME" and "job:TITLE" in the order they
    // happened; others may add theirs.
    QStringList events;
    // Called at each job, before it is recorded: lets a test look at the window then.
    std::function<void(const QString &title)> onJob;
};

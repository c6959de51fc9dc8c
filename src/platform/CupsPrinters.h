#pragma once

#include "platform/JobState.h"
#include "platform/Printers.h"

#include <QHash>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ServiceThread;

// Printers through the CUPS scheduler the user's client configuration names.
// Every call to the scheduler runs on one thread of its own, in the order
// asked, and is given up after the answer limit, so a hung scheduler cannot
// freeze the window; a job given up is cancelled, never printed later.
class CupsPrinters : public Printers
{
public:
    // How long one call may wait for the scheduler, a whole job included.
    static constexpr std::chrono::seconds AnswerLimit{20};

    explicit CupsPrinters(std::chrono::milliseconds answerLimit = AnswerLimit);
    ~CupsPrinters() override;

    // Where the jobs go and with which options. The window keeps the
    // defaults: the user's default printer with its saved options, as lp
    // prints, and no options of its own.
    struct JobSettings
    {
        // A printer or a class; "" for the user's default.
        QString destination;
        // Passed as lp passes -o NAME=VALUE, over the saved options.
        QList<std::pair<QByteArray, QByteArray>> options;
        // Whether the destination's saved options (lpoptions) apply first.
        bool savedOptions = true;
    };
    void setJobSettings(const JobSettings &settings) { m_settings = settings; }

    // Where a job goes and what it carries, as looked up from the settings.
    struct Route;

    // The scheduler asked and the user the jobs are sent as: lp's -h and -U.
    // Empty: what the user's client configuration (CUPS_SERVER, client.conf)
    // and login say.
    struct Scheduler
    {
        // "HOST", "HOST:PORT" or a domain socket's path.
        QByteArray server;
        QByteArray user;
    };
    // Applies to every call asked from now on.
    void setScheduler(const Scheduler &scheduler) { m_scheduler = scheduler; }

    // The states of the jobs, asked without waiting; done gets them, with
    // no state for a job the service does not name, and none at all when
    // it did not answer in time.
    void askJobStates(const QList<int> &jobIds, QObject *context,
                      std::function<void(const QHash<int, JobState> &states)> done);

    // Where the jobs go from now on: the named printer or class, or the
    // user's default for "".
    void setDestination(const QString &name) { m_settings.destination = name; }
    void listPrinters(QObject *context, std::function<void(const PrinterList &)> done) override;
    void checkDestination(const QString &printer, QObject *context, CheckAnswer done) override;
    void prepareRun(const std::optional<QString> &newDefault, const QString &destination,
                    QObject *context, RunAnswer done) override;
    void endRun() override;
    void submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                   JobAnswer done) override;

    // CUPS refuses job names over 255 bytes; longer titles are cut at a
    // character boundary.
    static QByteArray jobTitle(const QString &title);

private:
    static JobState jobStateOf(int state);

    std::chrono::milliseconds m_answerLimit;
    std::unique_ptr<ServiceThread> m_service;
    JobSettings m_settings;
    Scheduler m_scheduler;
    // Looked up at the start of a run, for all of its jobs.
    std::shared_ptr<const Route> m_run;
};

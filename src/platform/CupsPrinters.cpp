#include "platform/CupsPrinters.h"

#include "core/AppError.h"
#include "platform/PageSetup.h"
#include "platform/ServiceThread.h"

#include <QSizeF>

#include <cups/cups.h>
#include <cups/pwg.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace {

// How long a connection to the scheduler may take to open.
constexpr int ConnectLimitMs = 5000;

// The service thread's connection to the scheduler, kept from call to call
// as the library keeps its own, and the call using it now.
struct ThreadConnection
{
    ~ThreadConnection() { httpClose(http); }
    http_t *http = nullptr;
    const ServiceThread::Call *call = nullptr;
    // The scheduler and user the library was told of on this thread.
    CupsPrinters::Scheduler scheduler;
};
thread_local ThreadConnection threadConnection;

// Whether the scheduler has not closed the connection meanwhile; nothing
// is waiting to be read on it between calls.
bool stillOpen(http_t *http)
{
    char byte;
    const ssize_t read = recv(httpGetFd(http), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// The connection to the scheduler the user's client configuration names,
// for one call on the service thread: every wait on it is broken off
// within a second once the program ends, so the thread can be joined.
class SchedulerConnection
{
public:
    SchedulerConnection(const ServiceThread::Call &call, const CupsPrinters::Scheduler &scheduler)
    {
        ThreadConnection &connection = threadConnection;
        if (connection.scheduler.server != scheduler.server ||
            connection.scheduler.user != scheduler.user) {
            // The library keeps them per thread: set where the calls are made.
            cupsSetServer(scheduler.server.isEmpty() ? nullptr : scheduler.server.constData());
            cupsSetUser(scheduler.user.isEmpty() ? nullptr : scheduler.user.constData());
            connection.scheduler = scheduler;
            httpClose(connection.http);
            connection.http = nullptr;
        }
        if (connection.http && !stillOpen(connection.http)) {
            httpClose(connection.http);
            connection.http = nullptr;
        }
        if (!connection.http) {
            connection.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                           cupsEncryption(), 1, ConnectLimitMs, nullptr);
            if (connection.http)
                httpSetTimeout(connection.http, 1.0, &SchedulerConnection::keepWaiting, nullptr);
        }
        connection.call = &call;
        m_call = &call;
        m_http = connection.http;
    }
    ~SchedulerConnection() { threadConnection.call = nullptr; }
    SchedulerConnection(const SchedulerConnection &) = delete;
    SchedulerConnection &operator=(const SchedulerConnection &) = delete;

    // Null when the scheduler cannot be reached; never handed to a CUPS
    // call then, which would open a connection without a bound of its own.
    http_t *http() const { return m_http; }
    const ServiceThread::Call &call() const { return *m_call; }

private:
    static int keepWaiting(http_t *, void *)
    {
        const ServiceThread::Call *call = threadConnection.call;
        return call && call->ending() ? 0 : 1;
    }

    const ServiceThread::Call *m_call = nullptr;
    http_t *m_http = nullptr;
};

struct DestList
{
    explicit DestList(http_t *http) { count = cupsGetDests2(http, &dests); }
    ~DestList() { cupsFreeDests(count, dests); }
    DestList(const DestList &) = delete;
    DestList &operator=(const DestList &) = delete;

    cups_dest_t *dests = nullptr;
    int count = 0;
};

struct DestDeleter
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// The named destination (a printer or a class, "NAME/INSTANCE" for one of
// the user's lpoptions instances) with the user's saved options for it; the
// user's default for an empty name.
DestPtr destination(http_t *http, const QByteArray &name)
{
    if (name.isEmpty())
        return DestPtr(cupsGetNamedDest(http, nullptr, nullptr));
    const qsizetype slash = name.indexOf('/');
    const QByteArray printer = slash < 0 ? name : name.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1);
    return DestPtr(cupsGetNamedDest(http, printer.constData(),
                                    instance.isEmpty() ? nullptr : instance.constData()));
}

QString defaultName(http_t *http)
{
    const DestPtr dest = destination(http, QByteArray());
    return dest ? QString::fromUtf8(dest->name) : QString();
}

bool serviceUnreachable()
{
    return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

QString printerGone(const QString &name)
{
    return QStringLiteral("The printer %1 is not available.").arg(name);
}

[[noreturn]] void raiseUnreachable()
{
    throw AppError(AppError::PrinterError, QStringLiteral("The print service cannot be reached"));
}

// Names the cause of the last failed CUPS call, for the error report.
[[noreturn]] void raiseCupsError(const QString &what, const QByteArray &destination)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        raiseUnreachable();
    case IPP_STATUS_ERROR_NOT_FOUND:
        throw AppError(AppError::PrinterError, printerGone(QString::fromUtf8(destination)));
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        throw AppError(AppError::PrinterError, QStringLiteral("The printer is not accepting jobs"));
    default:
        throw AppError(AppError::PrinterError,
                       what + QLatin1String(": ") + QString::fromUtf8(cupsLastErrorString()));
    }
}

[[noreturn]] void raiseNoAnswer(std::chrono::milliseconds limit)
{
    throw AppError(AppError::PrinterError,
                   QStringLiteral("The print service did not answer within %1 seconds")
                       .arg(double(limit.count()) / 1000.0));
}

QStringList installedPrinters(http_t *http)
{
    const DestList list(http);
    QStringList names;
    for (int i = 0; i < list.count; ++i) {
        if (!list.dests[i].instance)
            names.append(QString::fromUtf8(list.dests[i].name));
    }
    return names;
}

struct DestInfoDeleter
{
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

// The paper of the destination's saved "media" option, else its default.
QPageSize paperSizeOf(http_t *http, cups_dest_t *dest, cups_dinfo_t *info)
{
    // Saved media is read by its name: a raw queue tells no sizes of its own.
    if (const char *media = cupsGetOption("media", dest->num_options, dest->options)) {
        if (const auto paper = PageSetup::paperOfName(media))
            return *paper;
    }
    cups_size_t size;
    const bool known = info && cupsGetDestMediaDefault(http, dest, info, 0, &size);
    if (!known || size.width <= 0 || size.length <= 0)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                     QString::fromUtf8(size.media), QPageSize::FuzzyMatch);
}

} // namespace

// Where a job goes and what it carries, as looked up from the settings;
// used on the service thread only.
struct CupsPrinters::Route
{
    DestPtr dest;
    // What the service tells of the destination, for its jobs.
    DestInfoPtr info;
    QByteArray name;
    // The saved options, then the given ones.
    QList<std::pair<QByteArray, QByteArray>> options;
    QPageSize paper;
};

namespace {

// The destination named by the settings, looked up; raises AppError
// naming the cause when there is none.
DestPtr requireDestination(http_t *http, const CupsPrinters::JobSettings &settings)
{
    DestPtr dest = destination(http, settings.destination.toUtf8());
    if (dest)
        return dest;
    if (serviceUnreachable())
        raiseUnreachable();
    throw AppError(AppError::PrinterError,
                   settings.destination.isEmpty()
                       ? QStringLiteral("The printer is not available: no default printer "
                                        "is set, or it has been removed")
                       : printerGone(settings.destination));
}

std::shared_ptr<const CupsPrinters::Route> routeTo(http_t *http, DestPtr dest,
                                                   const CupsPrinters::JobSettings &settings)
{
    auto route = std::make_shared<CupsPrinters::Route>();
    route->name = dest->name;
    // As lp does: the destination's saved options first, the given ones over them.
    if (settings.savedOptions) {
        for (int i = 0; i < dest->num_options; ++i)
            route->options.append(
                std::pair<QByteArray, QByteArray>(dest->options[i].name, dest->options[i].value));
    }
    route->options += settings.options;
    route->info.reset(cupsCopyDestInfo(http, dest.get()));
    route->paper = paperSizeOf(http, dest.get(), route->info.get());
    route->dest = std::move(dest);
    return route;
}

// Submits the PDF as one job. A job whose caller gave up waiting is
// cancelled, so it never prints after the entry was reported failed.
int submitJob(const SchedulerConnection &connection, const QByteArray &pdf, const QByteArray &title,
              const CupsPrinters::Route &route)
{
    http_t *http = connection.http();
    if (!route.info)
        raiseCupsError(QStringLiteral("The printer refused the job"), route.name);
    cups_dest_t *dest = route.dest.get();
    cups_dinfo_t *info = route.info.get();
    int optionCount = 0;
    cups_option_t *options = nullptr;
    for (const auto &[optionName, value] : route.options)
        optionCount =
            cupsAddOption(optionName.constData(), value.constData(), optionCount, &options);
    int job = 0;
    cupsCreateDestJob(http, dest, info, &job, title.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0)
        raiseCupsError(QStringLiteral("The printer refused the job"), route.name);
    if (connection.call().givenUp()) {
        cupsCancelDestJob(http, dest, job);
        return 0;
    }
    if (cupsStartDestDocument(http, dest, info, job, title.constData(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE)
        raiseCupsError(QStringLiteral("The printer refused the document"), route.name);
    if (cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDestDocument(http, dest, info);
        raiseCupsError(QStringLiteral("The document could not be sent to the printer"), route.name);
    }
    if (cupsFinishDestDocument(http, dest, info) != IPP_STATUS_OK)
        raiseCupsError(QStringLiteral("The printer did not accept the document"), route.name);
    return job;
}

bool makeDefault(http_t *http, const QByteArray &name)
{
    DestList list(http);
    cups_dest_t *chosen = cupsGetDest(name.constData(), nullptr, list.count, list.dests);
    if (!chosen)
        return false;
    for (int i = 0; i < list.count; ++i)
        list.dests[i].is_default = 0;
    chosen->is_default = 1;
    return cupsSetDests2(http, list.count, list.dests) == 0;
}

// Whether jobs for the printer ("" for the default) could go anywhere; the
// destination found, if asked for, so that a run need not look it up again.
Printers::DestinationCheck checkOn(http_t *http, const QByteArray &name, DestPtr *found = nullptr)
{
    Printers::DestinationCheck check;
    if (installedPrinters(http).isEmpty()) {
        check.readiness = serviceUnreachable() ? Printers::Readiness::ServiceUnreachable
                                               : Printers::Readiness::NoPrinter;
        return check;
    }
    check.readiness = Printers::Readiness::Ready;
    DestPtr dest = destination(http, name);
    if (name.isEmpty())
        check.defaultName = dest ? QString::fromUtf8(dest->name) : QString();
    else
        check.exists = bool(dest);
    if (found)
        *found = std::move(dest);
    return check;
}

} // namespace

CupsPrinters::CupsPrinters(std::chrono::milliseconds answerLimit)
    : m_answerLimit(answerLimit), m_service(std::make_unique<ServiceThread>())
{}

CupsPrinters::~CupsPrinters() = default;

void CupsPrinters::askJobStates(const QList<int> &jobIds, QObject *context,
                                std::function<void(const QHash<int, JobState> &)> done)
{
    m_service->callLater<QHash<int, JobState>>(
        m_answerLimit, context,
        [jobIds, scheduler = m_scheduler](const ServiceThread::Call &call) {
            QHash<int, JobState> states;
            const SchedulerConnection connection(call, scheduler);
            if (!connection.http())
                return states;
            cups_job_t *jobs = nullptr;
            const int count =
                cupsGetJobs2(connection.http(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
            for (int i = 0; i < count; ++i) {
                if (jobIds.contains(jobs[i].id))
                    states.insert(jobs[i].id, jobStateOf(jobs[i].state));
            }
            cupsFreeJobs(count, jobs);
            return states;
        },
        [done = std::move(done)](const std::optional<QHash<int, JobState>> &states,
                                 const std::exception_ptr &) {
            done(states.value_or(QHash<int, JobState>()));
        });
}

JobState CupsPrinters::jobStateOf(int state)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
        return JobState::Pending;
    case IPP_JSTATE_HELD:
        return JobState::Held;
    case IPP_JSTATE_PROCESSING:
        return JobState::Processing;
    case IPP_JSTATE_STOPPED:
        return JobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return JobState::Canceled;
    case IPP_JSTATE_ABORTED:
        return JobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return JobState::Completed;
    default:
        return JobState::Unknown;
    }
}

void CupsPrinters::checkDestination(const QString &printer, QObject *context, CheckAnswer done)
{
    m_service->callLater<DestinationCheck>(
        m_answerLimit, context,
        [name = printer.toUtf8(), scheduler = m_scheduler](const ServiceThread::Call &call) {
            const SchedulerConnection connection(call, scheduler);
            return connection.http() ? checkOn(connection.http(), name) : DestinationCheck();
        },
        [done = std::move(done)](const std::optional<DestinationCheck> &check,
                                 const std::exception_ptr &) {
            // No answer in time: the service cannot be reached.
            done(check.value_or(DestinationCheck()));
        });
}

void CupsPrinters::prepareRun(const std::optional<QString> &newDefault,
                              const QString &runDestination, QObject *context, RunAnswer done)
{
    setDestination(runDestination);
    struct Prepared
    {
        DestinationCheck check;
        std::shared_ptr<const Route> route;
    };
    m_service->callLater<Prepared>(
        m_answerLimit, context,
        [name = newDefault.value_or(QString()).toUtf8(), settings = m_settings,
         scheduler = m_scheduler](const ServiceThread::Call &call) {
            Prepared prepared;
            const SchedulerConnection connection(call, scheduler);
            if (!connection.http())
                return prepared;
            http_t *http = connection.http();
            DestPtr dest;
            prepared.check = checkOn(http, settings.destination.toUtf8(), &dest);
            if (prepared.check.readiness != Readiness::Ready)
                return prepared;
            // Jobs for the default go to the new one.
            if (!name.isEmpty() && makeDefault(http, name) && settings.destination.isEmpty())
                dest = destination(http, QByteArray());
            // A destination not found now is looked up again at each job,
            // which then names the cause.
            if (dest)
                prepared.route = routeTo(http, std::move(dest), settings);
            return prepared;
        },
        [this, done = std::move(done)](const std::optional<Prepared> &prepared,
                                       const std::exception_ptr &) {
            // No answer in time: the service cannot be reached.
            const Prepared answer = prepared.value_or(Prepared());
            m_run = answer.route;
            RunSetup setup;
            setup.check = answer.check;
            setup.layout = m_run ? PageSetup::layoutFrom(m_run->paper, m_run->options)
                                 : PageSetup::defaultLayout();
            done(setup);
        });
}

void CupsPrinters::listPrinters(QObject *context, std::function<void(const PrinterList &)> done)
{
    m_service->callLater<PrinterList>(
        m_answerLimit, context,
        [scheduler = m_scheduler](const ServiceThread::Call &call) {
            PrinterList list;
            const SchedulerConnection connection(call, scheduler);
            if (!connection.http())
                return list;
            list.defaultName = defaultName(connection.http());
            list.names = installedPrinters(connection.http());
            return list;
        },
        [done = std::move(done)](const std::optional<PrinterList> &list,
                                 const std::exception_ptr &) {
            done(list.value_or(PrinterList()));
        });
}

void CupsPrinters::endRun()
{
    m_run.reset();
}

QByteArray CupsPrinters::jobTitle(const QString &title)
{
    QByteArray bytes = title.toUtf8();
    if (bytes.size() <= 255)
        return bytes;
    qsizetype cut = 255;
    while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

void CupsPrinters::submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                             JobAnswer done)
{
    m_service->callLater<int>(
        m_answerLimit, context,
        [pdf, name = jobTitle(title), settings = m_settings, run = m_run,
         scheduler = m_scheduler](const ServiceThread::Call &call) {
            const SchedulerConnection connection(call, scheduler);
            if (!connection.http())
                raiseUnreachable();
            if (!run) {
                DestPtr dest = requireDestination(connection.http(), settings);
                return submitJob(connection, pdf, name,
                                 *routeTo(connection.http(), std::move(dest), settings));
            }
            try {
                return submitJob(connection, pdf, name, *run);
            } catch (const AppError &) {
                // A queue deleted during the run is not always named as such.
                if (!settings.destination.isEmpty() &&
                    !destination(connection.http(), settings.destination.toUtf8()))
                    throw AppError(AppError::PrinterError, printerGone(settings.destination));
                throw;
            }
        },
        [done = std::move(done), limit = m_answerLimit](std::optional<int> job,
                                                        const std::exception_ptr &error) {
            try {
                if (error)
                    std::rethrow_exception(error);
                if (!job)
                    raiseNoAnswer(limit);
                done(*job, QString());
            } catch (const AppError &problem) {
                done(0, problem.description());
            }
        });
}

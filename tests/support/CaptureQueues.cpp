#include "support/CaptureQueues.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace {

bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool CaptureQueues::isolate(const QString &folder)
{
    QString status;
    run("lpstat", {"-r"}, &status);
    if (!status.contains("is running"))
        return false;
    // CUPS writes the user's default under HOME, and root's under
    // CUPS_SERVERROOT when HOME has none.
    const QString client = folder + "/client";
    const QString home = folder + "/home";
    qputenv("CUPS_SERVERROOT", client.toLocal8Bit());
    qputenv("HOME", home.toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    return QDir().mkpath(client) && QDir().mkpath(home);
}

bool CaptureQueues::administer(const QString &program, const QStringList &arguments,
                               QString *output)
{
    if (geteuid() == 0)
        return run(program, arguments, output);
    return run("sudo", QStringList{"-n", program} + arguments, output);
}

bool CaptureQueues::add(const QString &queue, const QString &folder)
{
    // The scheduler runs the backend as another user: anyone may write here.
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther);
    return administer("lpadmin", {"-p", queue, "-E", "-v", "quillmoor-capture:" + folder});
}

namespace {

// The ids of the queue's jobs the scheduler still knows, of those lpstat -W
// names ("all": finished or not); nothing when it cannot be asked.
std::optional<QList<int>> jobIds(const QString &queue, const QString &which = QStringLiteral("all"))
{
    QString output;
    QList<int> ids;
    if (!run("lpstat", {"-W", which, "-o", queue}, &output))
        return std::nullopt;
    // Each line starts "QUEUE-ID ".
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt());
    return ids;
}

} // namespace

int CaptureQueues::lastJob(const QString &queue)
{
    const QList<int> ids = jobIds(queue).value_or(QList<int>());
    return ids.isEmpty() ? 0 : *std::max_element(ids.cbegin(), ids.cend());
}

int CaptureQueues::jobsAfter(const QString &queue, int lastJobBefore)
{
    // By id, not by count: the scheduler forgets old finished jobs as new ones come.
    const QList<int> ids = jobIds(queue).value_or(QList<int>());
    return int(std::count_if(ids.cbegin(), ids.cend(),
                             [lastJobBefore](int id) { return id > lastJobBefore; }));
}

int CaptureQueues::jobsWaiting(const QString &queue)
{
    const auto ids = jobIds(queue, QStringLiteral("not-completed"));
    return ids ? int(ids->size()) : -1;
}

QStringList CaptureQueues::captured(const QString &folder, const QString &suffix)
{
    return QDir(folder).entryList({"job-*." + suffix}, QDir::Files, QDir::Name);
}

#include "platform/EngineProcesses.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The browser and its helpers, known by their command lines: the browser
// speaks on its pipe, its helpers (zygotes, renderers, utilities) have a type.
bool isEngineProcess(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Helpers may rewrite theirs as one text, arguments joined by blanks.
    const QByteArray arguments = file.readAll();
    return arguments.contains("--remote-debugging-pipe") || arguments.contains("--type=");
}

// The engine's processes this one started or adopted, as the kernel lists
// them; others (a browser a desktop opener started) are none of its business.
QList<pid_t> engineChildren()
{
    QList<pid_t> found;
    const QDir threads(QStringLiteral("/proc/self/task"));
    for (const QString &thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(threads.filePath(thread + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : list.readAll().split(' ')) {
            const pid_t child = pid_t(pid.trimmed().toInt());
            if (child > 0 && isEngineProcess(child))
                found.append(child);
        }
    }
    return found;
}

void reapEnded()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace

void EngineProcesses::adoptOrphans()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void EngineProcesses::awaitEnd(int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    QList<pid_t> told;
    for (;;) {
        reapEnded();
        const QList<pid_t> left = engineChildren();
        if (left.isEmpty())
            return;
        // The engine is shut down: its helpers wait only for this process to
        // end, as they watch their channel to it. They are told to end now.
        const int signal = deadline.hasExpired() ? SIGKILL : SIGTERM;
        for (pid_t pid : left) {
            if (signal == SIGKILL || !told.contains(pid)) {
                ::kill(pid, signal);
                told.append(pid);
            }
        }
        // Woken as soon as one of them ends (or hands its own to this process).
        std::vector<pollfd> ends;
        for (pid_t pid : left) {
            const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
            if (descriptor >= 0)
                ends.push_back({descriptor, POLLIN, 0});
        }
        if (ends.empty())
            return; // no way to wait for them on this kernel
        ::poll(ends.data(), ends.size(), int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
        for (const pollfd &end : ends)
            ::close(end.fd);
    }
}

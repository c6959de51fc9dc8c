#include "platform/WebEngineProcesses.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

const char SandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char FlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

bool isEngineProcess(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid))
        .symLinkTarget()
        .endsWith(QLatin1String("/QtWebEngineProcess"));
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

void WebEngineProcesses::adoptOrphans()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void WebEngineProcesses::awaitEnd(int limitMs)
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

bool WebEngineProcesses::turnOffSandboxForRoot()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet(SandboxVariable))
        return false;
    qputenv(SandboxVariable, "1");
    return true;
}

void WebEngineProcesses::startInSessionsOfTheirOwn()
{
    // The engine starts its zygote (which forks the renderers) and its
    // utility processes through the prefix; setsid puts each in a session
    // of its own, out of the terminal's and the caller's process group.
    static const char setsid[] = "/usr/bin/setsid";
    if (::access(setsid, X_OK) != 0)
        return;
    QByteArray flags = qgetenv(FlagsVariable);
    if (flags.contains("cmd-prefix"))
        return;
    for (const char *prefix : {"--zygote-cmd-prefix=", "--utility-cmd-prefix="})
        flags += (flags.isEmpty() ? QByteArray() : QByteArray(" ")) + prefix + setsid;
    qputenv(FlagsVariable, flags);
}

void WebEngineProcesses::runHiddenPagesAsShown()
{
    // The engine takes a page without a view for a background tab: its
    // timers would run once a second and its renderer at a lower priority,
    // so a page that polls would print before it shows what it polled for.
    QByteArray flags = qgetenv(FlagsVariable);
    for (const char *flag :
         {"--disable-background-timer-throttling", "--disable-renderer-backgrounding"}) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? QByteArray() : QByteArray(" ")) + flag;
    }
    qputenv(FlagsVariable, flags);
}

void WebEngineProcesses::silenceEngineLog()
{
    QByteArray flags = qgetenv(FlagsVariable);
    if (flags.contains("--log-level") || flags.contains("logging"))
        return;
    flags += flags.isEmpty() ? "--log-level=3" : " --log-level=3";
    qputenv(FlagsVariable, flags);
}

#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, number);
    return set;
}

} // namespace

void StopSignals::blockForProcess()
{
    const sigset_t set = stopSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    const sigset_t set = stopSignalSet();
    // Blocked already in main; again here for callers that did not.
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_descriptor = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info = {};
        while (::read(m_descriptor, &info, sizeof info) == ssize_t(sizeof info))
            emit received(++m_count);
    });
}

StopSignals::~StopSignals()
{
    // The signals stay blocked: one that comes late is left pending rather
    // than ending the program in the middle of its clean-up.
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

#include "platform/BoundedWait.h"

#include <QEventLoop>
#include <QTimer>

BoundedWait::BoundedWait(std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), m_deadline(limit)
{}

bool BoundedWait::until(const std::function<bool()> &done, std::chrono::milliseconds pollInterval)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_quit = [&loop] { loop.quit(); };
    bool reached = done();
    while (!reached && !m_deadline.hasExpired()) {
        limit.start(std::chrono::milliseconds(m_deadline.remainingTime()));
        if (pollInterval.count() > 0)
            poll.start(pollInterval);
        // Once the program is quitting every event loop returns at once:
        // the wait gives up rather than spin until its limit.
        const bool quitting = loop.exec() == -1;
        reached = done();
        if (quitting)
            break;
    }
    m_quit = nullptr;
    return reached;
}

void BoundedWait::wake()
{
    if (m_quit)
        m_quit();
}

/*
 * Follows print jobs by asking the print service, on a repeating timer, for the states of those
 * not yet final, and merging each answer into the kept states. It stops when no job is left open
 * or the single-shot limit runs out. Either way finish() stops both timers and emits done().
 */
#include "cli/JobFollower.h"

#include "platform/CupsPrinters.h"

JobFollower::JobFollower(CupsPrinters &printers, QObject *parent)
    : QObject(parent), m_printers(printers)
{
    m_askTimer.setInterval(AskEvery);
    connect(&m_askTimer, &QTimer::timeout, this, &JobFollower::ask);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &JobFollower::finish);
}

void JobFollower::follow(const QList<int> &jobIds)
{
    m_jobIds = jobIds;
    m_following = true;
    m_limit.start(Limit);
    m_askTimer.start();
    ask();
}

QList<int> JobFollower::openJobs() const
{
    QList<int> open;
    for (const int jobId : m_jobIds) {
        if (!isFinal(stateOf(jobId)))
            open.append(jobId);
    }
    return open;
}

void JobFollower::ask()
{
    // One question at a time; the timer asks again.
    if (m_asking)
        return;
    const QList<int> open = openJobs();
    if (open.isEmpty()) {
        finish();
        return;
    }
    m_asking = true;
    m_printers.askJobStates(open, this, [this](const QHash<int, JobState> &states) {
        m_asking = false;
        m_states.insert(states);
        if (openJobs().isEmpty())
            finish();
    });
}

void JobFollower::finish()
{
    // std::exchange clears the flag and returns its old value, so the limit and a last answer
    // arriving together still give one done().
    if (!std::exchange(m_following, false))
        return;
    m_askTimer.stop();
    m_limit.stop();
    emit done();
}

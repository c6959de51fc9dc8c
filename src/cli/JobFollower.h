#pragma once

#include "platform/JobState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

class CupsPrinters;

// Follows print jobs until the print service has finished each (completed,
// canceled or aborted), asking for their states in turn, for at most the
// limit.
class JobFollower : public QObject
{
    Q_OBJECT
public:
    // How long the jobs are followed at most.
    static constexpr std::chrono::seconds Limit{600};
    static constexpr std::chrono::milliseconds AskEvery{500};

    explicit JobFollower(CupsPrinters &printers, QObject *parent = nullptr);

    // Starts following; done() follows, at once when there is nothing to follow.
    void follow(const QList<int> &jobIds);
    // The last state the service gave; unknown when it named none.
    JobState stateOf(int jobId) const { return m_states.value(jobId, JobState::Unknown); }

signals:
    void done();

private:
    void ask();
    QList<int> openJobs() const;
    void finish();

    CupsPrinters &m_printers;
    QList<int> m_jobIds;
    QHash<int, JobState> m_states;
    QTimer m_askTimer;
    QTimer m_limit;
    bool m_asking = false;
    bool m_following = false;
};

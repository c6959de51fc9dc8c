#pragma once

#include <QString>

// Where the print service is with a job.
enum class JobState { Unknown, Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };

// The service's name of the state ("pending" ... "completed"); "" when unknown.
inline QString jobStateName(JobState state)
{
    switch (state) {
    case JobState::Pending:
        return QStringLiteral("pending");
    case JobState::Held:
        return QStringLiteral("held");
    case JobState::Processing:
        return QStringLiteral("processing");
    case JobState::Stopped:
        return QStringLiteral("stopped");
    case JobState::Canceled:
        return QStringLiteral("canceled");
    case JobState::Aborted:
        return QStringLiteral("aborted");
    case JobState::Completed:
        return QStringLiteral("completed");
    case JobState::Unknown:
        break;
    }
    return QString();
}

// Whether the job will change no more.
inline bool isFinal(JobState state)
{
    return state == JobState::Completed || state == JobState::Canceled ||
           state == JobState::Aborted;
}

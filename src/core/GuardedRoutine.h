#pragma once

#include <QString>
#include <functional>

class Dialogs;

// Runs the steps of one guarded routine: a step that raises an AppError is
// reported once with the routine's location text and the step's line label,
// and the routine goes on with its next step.
class GuardedRoutine
{
public:
    GuardedRoutine(Dialogs &dialogs, const QString &location);

    // Runs one step; returns false when it failed (and was reported).
    bool step(int lineLabel, const std::function<void()> &action);

    // Runs a condition test; a test that fails counts as true, so the
    // steps it guards still run.
    bool test(int lineLabel, const std::function<bool()> &condition);

    // Runs a step that yields a value; a failed step yields the fallback.
    template <typename T> T value(int lineLabel, const std::function<T()> &action, T fallback)
    {
        T result = fallback;
        step(lineLabel, [&] { result = action(); });
        return result;
    }

private:
    Dialogs &m_dialogs;
    QString m_location;
};

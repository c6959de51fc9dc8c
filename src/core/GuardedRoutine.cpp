#include "core/GuardedRoutine.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"

GuardedRoutine::GuardedRoutine(Dialogs &dialogs, const QString &location)
    : m_dialogs(dialogs), m_location(location)
{}

bool GuardedRoutine::step(int lineLabel, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const AppError &error) {
        ShowErrorReport(m_dialogs, m_location, lineLabel, error.description());
    } catch (const std::bad_alloc &) {
        ShowErrorReport(m_dialogs, m_location, lineLabel, QStringLiteral("Out of memory"));
    }
    return false;
}

bool GuardedRoutine::test(int lineLabel, const std::function<bool()> &condition)
{
    bool result = true;
    step(lineLabel, [&] { result = condition(); });
    return result;
}

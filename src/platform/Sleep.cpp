/*
 * Waits in a BoundedWait whose condition never holds, so only the time limit ends it.
 */
#include "platform/Sleep.h"

#include "platform/BoundedWait.h"

#include <chrono>

void Sleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    BoundedWait wait{std::chrono::milliseconds(milliseconds)};
    wait.until([] { return false; });
}

#pragma once

#include <QList>

// The processes below this one (the browser and its helpers), read from /proc.
struct ProcessTree
{
    // Pids of every descendant of this process.
    static QList<int> descendants();
    // How many of the browser's renderers run.
    static int rendererCount();
    static bool isRenderer(int pid);
    // The browser itself, which speaks over its pipe.
    static bool isBrowser(int pid);
    // The nice value of a process (this one for 0); -100 (never below
    // anyone) when it cannot be read, as for a process that has just ended.
    static int niceOf(int pid);
    // Resident memory of this process and all its descendants, in KiB.
    static long residentKb();
};

#pragma once

#include <QList>

// The processes below this one (the web engine's helpers and their own
// children), read from /proc.
struct ProcessTree
{
    // Pids of every descendant of this process.
    static QList<int> descendants();
    // How many web engine renderers run. The engine's zygote processes are
    // this process's children; the renderers they fork (which keep the
    // zygote's command line) are the grandchildren.
    static int rendererCount();
    static bool isRenderer(int pid);
    // Resident memory of this process and all its descendants, in KiB.
    static long residentKb();
};

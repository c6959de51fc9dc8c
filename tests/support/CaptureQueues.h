#pragma once

#include <QString>
#include <QStringList>

// Real CUPS queues for the end-to-end tests. Each stores its jobs through the
// suite's capture backend in a folder of its own, as job-<id>.pdf with the
// title, copies and options beside it.
struct CaptureQueues
{
    // Sends the CUPS client settings of this process (the user's default
    // and lpoptions) into folders below the given one, so that the machine's
    // and the user's own stay as they were. Returns false when no scheduler runs.
    static bool isolate(const QString &folder);

    // Runs an administrator's command (lpadmin, cupsreject...), through
    // "sudo -n" for a developer who is not root. True when it succeeded.
    static bool administer(const QString &program, const QStringList &arguments,
                           QString *output = nullptr);

    // Adds an accepting queue whose jobs land in the folder.
    static bool add(const QString &queue, const QString &folder);

    // The id of the last job the scheduler took for the queue, finished or
    // not; 0 for none.
    static int lastJob(const QString &queue);
    // How many jobs the scheduler took for the queue after the one named.
    // Once a program has ended every job it sent is counted: no wait is
    // needed to show that no more came.
    static int jobsAfter(const QString &queue, int lastJobBefore);
    // How many jobs of the queue the scheduler has yet to finish (pending,
    // held or printing): 0 once nothing is left that could print later; -1
    // when the scheduler cannot be asked.
    static int jobsWaiting(const QString &queue);
    // The job files of a queue's folder with the suffix, in job order.
    static QStringList captured(const QString &folder, const QString &suffix = "pdf");
};

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the thread that made
// it. The signals are blocked in the whole process from the start of main
// and read from a signalfd, so the program reacts even while it waits
// inside the web engine, and the engine's processes, which inherit the
// block, do not die of a signal sent to the whole process group (Ctrl+C in
// a terminal, timeout) before the document at work is finished.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    // Blocks the stop signals; called first thing in main, before any
    // thread or process is started, so all of them inherit the block.
    static void blockForProcess();

    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    // A stop signal came; count is how many came so far.
    void received(int count);

private:
    QSocketNotifier *m_notifier = nullptr;
    int m_descriptor = -1;
    int m_count = 0;
};

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the thread that made
// it: the handler only writes a byte to a pipe that a socket notifier reads,
// so the program reacts even while it waits inside the web engine. The
// default handlers come back when it goes.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    // A stop signal came; count is how many came so far.
    void received(int count);

private:
    QSocketNotifier *m_notifier = nullptr;
    int m_count = 0;
};

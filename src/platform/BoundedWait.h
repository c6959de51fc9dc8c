#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <chrono>
#include <functional>

// Owns a nested event loop with a time limit: the program waits for
// something without spinning, while the window keeps painting and answering.
class BoundedWait : public QObject
{
    Q_OBJECT
public:
    explicit BoundedWait(std::chrono::milliseconds limit, QObject *parent = nullptr);

    // Sleeps in the event loop until done() holds or the limit passes;
    // done() is tested again after each wake() and, when pollInterval is
    // not zero, that often. Returns false when the limit came first, or the
    // program quits meanwhile. Several calls share the one limit.
    bool until(const std::function<bool()> &done,
               std::chrono::milliseconds pollInterval = std::chrono::milliseconds::zero());

    // Makes a running until() test its condition again.
    void wake();

private:
    QDeadlineTimer m_deadline;
    std::function<void()> m_quit;
};

/*
 * Runs queued tasks one at a time on a single worker thread. post() appends a task under the mutex
 * and wakes the worker. The worker takes the front task, lets go of the lock and runs it with the
 * shared ending flag. The destructor sets that flag under the same mutex, wakes the worker and
 * joins it.
 */
#include "platform/ServiceThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct ServiceThread::Queue
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void(const std::atomic<bool> &)>> tasks;
    std::atomic<bool> ending{false};
};

ServiceThread::ServiceThread() : m_queue(std::make_unique<Queue>())
{
    m_thread = std::thread([queue = m_queue.get()] {
        for (;;) {
            std::function<void(const std::atomic<bool> &)> task;
            {
                std::unique_lock lock(queue->mutex);
                queue->changed.wait(lock, [&] { return queue->ending || !queue->tasks.empty(); });
                // Ending is checked before the queue is, so tasks still queued at shutdown are
                // dropped and never run.
                if (queue->ending)
                    return;
                task = std::move(queue->tasks.front());
                queue->tasks.pop_front();
            }
            // The task runs outside the lock, so post() never waits for a long task; the task
            // reads ending to break off.
            task(queue->ending);
        }
    });
}

ServiceThread::~ServiceThread()
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->ending = true;
    }
    m_queue->changed.notify_all();
    m_thread.join();
}

void ServiceThread::post(std::function<void(const std::atomic<bool> &ending)> task)
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->tasks.push_back(std::move(task));
    }
    m_queue->changed.notify_all();
}

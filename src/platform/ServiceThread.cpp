#include "platform/ServiceThread.h"

// The calls waiting for the thread; shared with it, so a thread left stuck
// in a call at the end still has them.
struct ServiceThread::Queue
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    bool finished = false;
};

ServiceThread::ServiceThread() : m_queue(std::make_shared<Queue>())
{
    m_thread = std::thread([queue = m_queue] {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(queue->mutex);
                queue->changed.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
                if (queue->tasks.empty()) {
                    queue->finished = true;
                    queue->changed.notify_all();
                    return;
                }
                task = std::move(queue->tasks.front());
                queue->tasks.pop_front();
            }
            task();
        }
    });
}

ServiceThread::~ServiceThread()
{
    std::unique_lock lock(m_queue->mutex);
    m_queue->stopping = true;
    m_queue->changed.notify_all();
    // Calls still queued were given up by their callers: they are skipped.
    const bool finished =
        m_queue->changed.wait_for(lock, std::chrono::seconds(1), [&] { return m_queue->finished; });
    lock.unlock();
    if (finished)
        m_thread.join();
    else
        m_thread.detach(); // stuck in a call to a service that never answers
}

void ServiceThread::post(std::function<void()> task)
{
    const std::lock_guard lock(m_queue->mutex);
    m_queue->tasks.push_back(std::move(task));
    m_queue->changed.notify_all();
}

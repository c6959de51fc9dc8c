#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// One thread for every call to a service that may block for long (a print
// service that hangs), taking the calls in the order they were asked, so
// jobs reach the service in that order. Callers never wait: each answer is
// handed back on the application's thread. A call that is not answered
// within its limit is given up: the thread skips it if it has not begun,
// and a call that has begun is told, so it can undo what it did (cancel the
// job it submitted). The thread ends with its owner.
class ServiceThread
{
public:
    // What a call on the thread can ask about itself.
    class Call
    {
    public:
        // The caller no longer waits for the answer, or the program ends.
        bool givenUp() const { return m_givenUp || m_ending; }
        // The program ends: a wait for the service is to be broken off.
        bool ending() const { return m_ending; }

    private:
        friend class ServiceThread;
        Call(const std::atomic<bool> &givenUp, const std::atomic<bool> &ending)
            : m_givenUp(givenUp), m_ending(ending)
        {}
        const std::atomic<bool> &m_givenUp;
        const std::atomic<bool> &m_ending;
    };

    ServiceThread();
    // Calls still queued are skipped; one at work is told that the program
    // ends and is waited for, so no thread outlives its owner.
    ~ServiceThread();
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    // Runs the call on the thread and returns at once. done gets the answer,
    // or nothing when the limit passed first, and the call's exception, on
    // the application's thread; not at all once context is gone.
    template <typename T>
    void callLater(std::chrono::milliseconds limit, QObject *context,
                   std::function<T(const Call &call)> work,
                   std::function<void(std::optional<T> answer, std::exception_ptr error)> done);

private:
    struct Queue;
    void post(std::function<void(const std::atomic<bool> &ending)> task);

    std::unique_ptr<Queue> m_queue;
    std::thread m_thread;
};

template <typename T>
void ServiceThread::callLater(
    std::chrono::milliseconds limit, QObject *context, std::function<T(const Call &call)> work,
    std::function<void(std::optional<T> answer, std::exception_ptr error)> done)
{
    // Read and written on the application's thread, but for givenUp.
    struct State
    {
        std::atomic<bool> givenUp{false};
        bool delivered = false;
        QPointer<QObject> context;
        QPointer<QTimer> limit;
        std::function<void(std::optional<T>, std::exception_ptr)> done;
    };
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    auto state = std::make_shared<State>();
    state->context = context;
    state->done = std::move(done);
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    state->limit = timer;
    QObject::connect(timer, &QTimer::timeout, context, [state] {
        state->givenUp = true;
        state->limit->deleteLater();
        if (!std::exchange(state->delivered, true))
            state->done(std::nullopt, nullptr);
    });
    timer->start(limit);
    post([state, work = std::move(work)](const std::atomic<bool> &ending) {
        const Call call(state->givenUp, ending);
        if (call.givenUp())
            return;
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result = work(call);
        } catch (...) {
            error = std::current_exception();
        }
        if (ending)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, result = std::move(result), error] {
                if (!state->context || std::exchange(state->delivered, true))
                    return;
                if (state->limit)
                    state->limit->deleteLater();
                state->done(std::move(result), error);
            },
            Qt::QueuedConnection);
    });
}

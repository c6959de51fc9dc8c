#pragma once

#include "platform/BoundedWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// One thread for every call to a service that may block for long (a print
// service that hangs), taking the calls in the order they were asked, so
// jobs reach the service in that order. The caller waits in its event
// loop, so the window keeps painting and can be closed. A call that is not
// answered within its limit is given up: the thread skips it if it has not
// begun, and a call that has begun is told through its flag, so it can
// undo what it did (cancel the job it submitted).
class ServiceThread
{
public:
    // Set once the caller has given the call up.
    using GivenUp = std::atomic<bool>;

    ServiceThread();
    // Ends the thread; one stuck in a call that never returns is left to
    // end with the process.
    ~ServiceThread();
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    // Runs the call on the thread and returns its answer, or nothing when
    // the limit passed first. An exception of the call is raised here. Call
    // it from the application's thread.
    template <typename T>
    std::optional<T> call(std::chrono::milliseconds limit,
                          std::function<T(const GivenUp &givenUp)> work);

    // Runs the call on the thread and returns at once. done gets the answer,
    // or nothing when the limit passed first, and the call's exception, on
    // the application's thread; not at all once context is gone.
    template <typename T>
    void callLater(std::chrono::milliseconds limit, QObject *context,
                   std::function<T(const GivenUp &givenUp)> work,
                   std::function<void(std::optional<T> answer, std::exception_ptr error)> done);

private:
    struct Queue;
    void post(std::function<void()> task);

    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};

template <typename T>
std::optional<T> ServiceThread::call(std::chrono::milliseconds limit,
                                     std::function<T(const GivenUp &givenUp)> work)
{
    struct State
    {
        std::mutex mutex;
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
        GivenUp givenUp{false};
        // Read and written on the application's thread only.
        std::function<void()> wake;
    };
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    auto state = std::make_shared<State>();
    BoundedWait wait(limit);
    state->wake = [&wait] { wait.wake(); };
    post([state, work = std::move(work)] {
        std::optional<T> result;
        std::exception_ptr error;
        if (!state->givenUp) {
            try {
                result = work(state->givenUp);
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->error = error;
            state->done = true;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                if (state->wake)
                    state->wake();
            },
            Qt::QueuedConnection);
    });
    const bool answered = wait.until([&] {
        const std::lock_guard lock(state->mutex);
        return state->done;
    });
    state->wake = nullptr;
    if (!answered) {
        state->givenUp = true;
        return std::nullopt;
    }
    const std::lock_guard lock(state->mutex);
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(state->result);
}

template <typename T>
void ServiceThread::callLater(
    std::chrono::milliseconds limit, QObject *context,
    std::function<T(const GivenUp &givenUp)> work,
    std::function<void(std::optional<T> answer, std::exception_ptr error)> done)
{
    // Read and written on the application's thread, but for givenUp.
    struct State
    {
        GivenUp givenUp{false};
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
    post([state, work = std::move(work)] {
        std::optional<T> result;
        std::exception_ptr error;
        if (!state->givenUp) {
            try {
                result = work(state->givenUp);
            } catch (...) {
                error = std::current_exception();
            }
        }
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

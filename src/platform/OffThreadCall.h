#pragma once

#include "platform/BoundedWait.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs a call that may block for long (a print service that hangs) on a
// thread of its own, while the calling thread waits in its event loop: the
// window keeps painting and can be closed. Returns the call's answer, or
// nothing when the limit passed first; such a call is left to end on its
// own and its answer is dropped. An exception of the call is raised here.
// Call it from the application's thread.
template <typename T>
std::optional<T> callOffThread(std::chrono::milliseconds limit, std::function<T()> call)
{
    struct State
    {
        std::mutex mutex;
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
        // Read and written on the application's thread only.
        std::function<void()> wake;
    };
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    auto state = std::make_shared<State>();
    BoundedWait wait(limit);
    state->wake = [&wait] { wait.wake(); };
    std::thread([state, call = std::move(call)] {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result = call();
        } catch (...) {
            error = std::current_exception();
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
    }).detach();
    const bool answered = wait.until([&] {
        const std::lock_guard lock(state->mutex);
        return state->done;
    });
    state->wake = nullptr;
    if (!answered)
        return std::nullopt;
    const std::lock_guard lock(state->mutex);
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(state->result);
}

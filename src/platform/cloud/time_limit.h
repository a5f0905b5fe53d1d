#pragma once

#include "platform/cloud/cloud_error.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace cloud {

namespace detail {

template<typename T>
struct TimedCall
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    std::stop_source stop;
    QTimer timer;

    void settle()
    {
        settled = true;
        timer.stop();
        if (auto resumed = std::exchange(waiter, {}))
            resumed.resume();
    }

    void expire()
    {
        if (settled)
            return;
        timedOut = true;
        // Settled before the stop: a call that ends at once on it must find its answer unwanted.
        settled = true;
        stop.request_stop();
        settle();
    }
};

template<typename T>
struct TimedCallAwaiter
{
    std::shared_ptr<TimedCall<T>> call;
    bool await_ready() const noexcept { return call->settled; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { call->waiter = waiter; }
    void await_resume() const noexcept {}
};

// Starts the call and awaits it on its own, so that the waiter can go on when the timer wins
// first. The call's function lives in this frame, which lasts until the call ends: a lambda
// coroutine reads its captures through its closure, also after a late answer.
template<typename T>
QCoro::Task<void> awaitCall(std::function<QCoro::Task<T>(std::stop_token)> start, std::shared_ptr<TimedCall<T>> call)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> task = start(call->stop.get_token());
        T result = co_await task;
        value.emplace(std::move(result));
    } catch (...) {
        failure = std::current_exception();
    }
    if (call->settled)
        co_return;
    call->value = std::move(value);
    call->failure = failure;
    call->settle();
}

} // namespace detail

// Gives what call gives, or rethrows its failure, unless limit passes first: then the call is asked
// to stop through the token it was handed, and a deadline-exceeded CloudError with timeoutMessage is
// thrown. A call that honours the token ends soon after and frees what it holds; a late answer is
// dropped. Start it in a statement of its own and co_await the task it returns: g++ 12 destroys a
// lambda written inside a co_await expression twice.
template<typename T>
QCoro::Task<T> withTimeLimit(std::function<QCoro::Task<T>(std::stop_token)> call, std::chrono::milliseconds limit,
                             QString timeoutMessage)
{
    const auto timed = std::make_shared<detail::TimedCall<T>>();
    timed->timer.setSingleShot(true);
    QObject::connect(&timed->timer, &QTimer::timeout, [pending = timed.get()] { pending->expire(); });
    timed->timer.start(limit);
    detail::awaitCall(std::move(call), timed);
    // Named, not a temporary: g++ 12 mishandles temporary awaiters that suspend.
    detail::TimedCallAwaiter<T> awaiter{timed};
    co_await awaiter;
    if (timed->timedOut)
        throw CloudError(ErrorCode::DeadlineExceeded, timeoutMessage);
    if (timed->failure)
        std::rethrow_exception(timed->failure);
    T result = std::move(*timed->value);
    co_return result;
}

} // namespace cloud

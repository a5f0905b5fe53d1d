#pragma once

#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// The first value a stream delivers, or its first failure; the stream is closed right after.
// For a one-off read of what a live query holds now.
template<typename T>
QCoro::Task<T> firstValue(Stream<T> stream)
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        Subscription subscription;
    };
    struct Awaiter
    {
        State *state;
        bool await_ready() const noexcept { return state->value || state->error; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
        void await_resume() const noexcept {}
    };
    // Resumes on the next turn of the loop, outside the stream's delivery, so that closing the
    // stream never happens from inside its own callback. The awaiting frame owns the state.
    auto settleLater = [](const std::weak_ptr<State> &weak) {
        QTimer::singleShot(0, [weak] {
            if (const auto state = weak.lock()) {
                if (auto waiter = std::exchange(state->waiter, {}))
                    waiter.resume();
            }
        });
    };

    const auto state = std::make_shared<State>();
    const std::weak_ptr<State> weak = state;
    state->subscription = stream.listen(
        [weak, settleLater](const T &value) {
            const auto held = weak.lock();
            if (!held || held->value || held->error)
                return;
            held->value = value;
            settleLater(weak);
        },
        [weak, settleLater](std::exception_ptr error) {
            const auto held = weak.lock();
            if (!held || held->value || held->error)
                return;
            held->error = error;
            settleLater(weak);
        });
    Awaiter awaiter{state.get()}; // a temporary awaiter that suspends is mishandled by g++ 12
    co_await awaiter;
    state->subscription.cancel();
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

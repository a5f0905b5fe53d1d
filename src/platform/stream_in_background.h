#pragma once

#include "platform/stream.h"

#include <QFuture>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// A stream of f(value) for each value, f run on a worker thread so that a large value (a
// whole result of a live query) is turned into records without holding the listening thread;
// the results are delivered on the listening thread in the order of the values. A value that
// arrives while the one before it is still being mapped waits, and only the latest of those
// waiting is mapped: each value stands for the whole. f must only read its argument. An
// exception thrown by f, and an error of the stream, are errors of the result, in their turn.
template<typename T, typename F>
auto mappedInBackground(Stream<T> stream, F f) -> Stream<std::decay_t<std::invoke_result_t<F, const T &>>>
{
    using R = std::decay_t<std::invoke_result_t<F, const T &>>;
    return Stream<R>([stream, f](typename Stream<R>::OnData onData, typename Stream<R>::OnError onError) {
        struct Mapped
        {
            std::optional<R> value;
            std::exception_ptr failure;
        };
        struct State
        {
            QObject context; // the listening thread's: results come back to it
            bool cancelled = false;
            bool mapping = false;
            std::optional<T> waiting;
            std::exception_ptr waitingFailure;
            typename Stream<R>::OnData onData;
            typename Stream<R>::OnError onError;
            std::function<void(T)> start;
        };
        auto state = std::make_shared<State>();
        state->onData = std::move(onData);
        state->onError = std::move(onError);
        const std::weak_ptr<State> weak = state;
        // Runs on the listening thread with a mapping's result.
        const auto deliver = [weak](Mapped mapped) {
            const auto whole = weak.lock();
            if (!whole || whole->cancelled)
                return;
            whole->mapping = false;
            if (mapped.failure)
                whole->onError(mapped.failure);
            else
                whole->onData(*mapped.value);
            // The listener may have cancelled the whole in its delivery.
            if (whole->cancelled)
                return;
            if (whole->waiting) {
                T next = std::move(*whole->waiting);
                whole->waiting.reset();
                whole->start(std::move(next));
            } else if (const std::exception_ptr failure = std::exchange(whole->waitingFailure, nullptr)) {
                whole->onError(failure);
            }
        };
        state->start = [weak, f, deliver](T value) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->mapping = true;
            QtConcurrent::run([f, value = std::move(value)] {
                try {
                    return Mapped{f(value), nullptr};
                } catch (...) {
                    return Mapped{std::nullopt, std::current_exception()};
                }
            }).then(&self->context, [weak, deliver](Mapped mapped) {
                const auto whole = weak.lock();
                if (!whole)
                    return;
                // A mapping done before this continuation was attached runs it at once, inside the
                // stream's own delivery: the result always comes on a later turn.
                QMetaObject::invokeMethod(
                    &whole->context, [deliver, mapped = std::move(mapped)] { deliver(mapped); }, Qt::QueuedConnection);
            });
        };
        Subscription source = stream.listen(
            [weak](const T &value) {
                const auto self = weak.lock();
                if (!self || self->cancelled)
                    return;
                if (self->mapping) {
                    self->waiting = value;
                    self->waitingFailure = nullptr;
                } else {
                    self->start(value);
                }
            },
            [weak](std::exception_ptr error) {
                const auto self = weak.lock();
                if (!self || self->cancelled)
                    return;
                if (self->mapping) {
                    self->waiting.reset();
                    self->waitingFailure = error;
                } else {
                    self->onError(error);
                }
            });
        auto held = std::make_shared<Subscription>(std::move(source));
        return Subscription([state, held] {
            state->cancelled = true;
            held->cancel();
            state->start = nullptr;
        });
    });
}

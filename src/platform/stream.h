#pragma once

#include "platform/subscription.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A cold stream of values: every listen() opens its own source (a live query, the
// token changes of the signed-in account, ...) and the returned Subscription closes it.
// Deliveries happen on the thread's event loop, never from inside listen().
template<typename T>
class Stream
{
public:
    using OnData = std::function<void(const T &)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using Source = std::function<Subscription(OnData, OnError)>;

    Stream() = default;
    explicit Stream(Source source) : m_source(std::move(source)) {}

    Subscription listen(OnData onData, OnError onError = {}) const
    {
        if (!m_source)
            return {};
        return m_source(std::move(onData), onError ? std::move(onError) : OnError([](std::exception_ptr) {}));
    }

    // A stream of f(value) for each value; an exception thrown by f becomes an error of the stream.
    template<typename F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F, const T &>>>
    {
        using R = std::decay_t<std::invoke_result_t<F, const T &>>;
        auto source = m_source;
        return Stream<R>([source, f](typename Stream<R>::OnData onData, typename Stream<R>::OnError onError) {
            if (!source)
                return Subscription();
            return source(
                [f, onData, onError](const T &value) {
                    std::optional<R> mapped;
                    try {
                        mapped.emplace(f(value));
                    } catch (...) {
                        onError(std::current_exception());
                        return;
                    }
                    onData(*mapped);
                },
                onError);
        });
    }

    bool isValid() const { return bool(m_source); }

private:
    Source m_source;
};

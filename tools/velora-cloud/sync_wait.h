#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace velora_cloud {

namespace detail {

template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *failure)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *failure = std::current_exception();
    }
}

inline QCoro::Task<void> capture(QCoro::Task<void> task, std::exception_ptr *failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
}

} // namespace detail

// Runs task to completion in a nested event loop and returns its result or rethrows its
// failure. QCoro::waitFor alone never returns when the task throws.
template<typename T>
T syncWait(QCoro::Task<T> &&task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail::capture(std::move(task), &failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        QCoro::waitFor(detail::capture(std::move(task), &result, &failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace velora_cloud

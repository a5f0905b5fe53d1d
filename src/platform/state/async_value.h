#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace state {

// The state of a future or stream cell: loading, data or error. Loading again and a failure
// keep the value (and a loading keeps the failure) of before, so a reader can go on showing
// what it showed until the new result arrives.
template<typename T>
class AsyncValue
{
public:
    using value_type = T;

    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }

    static AsyncValue data(T value)
    {
        AsyncValue result;
        result.m_loading = false;
        result.m_value.emplace(std::move(value));
        return result;
    }

    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue result;
        result.m_loading = false;
        result.m_error = std::move(error);
        return result;
    }

    AsyncValue asLoading() const
    {
        AsyncValue result = *this;
        result.m_loading = true;
        return result;
    }

    AsyncValue withError(std::exception_ptr error) const
    {
        AsyncValue result = *this;
        result.m_loading = false;
        result.m_error = std::move(error);
        return result;
    }

    bool isLoading() const { return m_loading; }
    // Loading again while an earlier result is still on show.
    bool isRefreshing() const { return m_loading && (m_value || m_error); }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return bool(m_error); }

    const std::optional<T> &value() const { return m_value; }
    std::exception_ptr error() const { return m_error; }

    // What a deriving cell reads: the value if there is one; else nothing while loading,
    // and the failure raised again after one.
    std::optional<T> currentValue() const
    {
        if (!m_value && m_error && !m_loading)
            std::rethrow_exception(m_error);
        return m_value;
    }

    // The first load shows onLoading(); a reload shows the earlier result; a failure wins over
    // a kept value.
    template<typename OnData, typename OnError, typename OnLoading>
    auto when(OnData &&onData, OnError &&onError, OnLoading &&onLoading) const
    {
        if (m_error)
            return onError(m_error);
        if (!m_value)
            return onLoading();
        return onData(*m_value);
    }

private:
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

// Copies the cell's value into `target`; what was there stays while the cell loads or after it fails.
template<typename T>
void keepLatest(T &target, const AsyncValue<T> &value)
{
    if (value.hasValue())
        target = *value.value();
}

} // namespace state

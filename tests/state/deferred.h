#pragma once

// moc cannot parse this standard header.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <memory>
#include <optional>
#include <utility>

// A result the test hands over when it chooses; a coroutine co_awaits wait().
class Deferred
{
public:
    struct Awaiter
    {
        std::shared_ptr<Deferred> deferred;
        bool await_ready() const { return deferred->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { deferred->m_waiter = waiter; }
        int await_resume() const { return *deferred->m_value; }
    };

    static Awaiter wait(std::shared_ptr<Deferred> deferred) { return Awaiter{std::move(deferred)}; }

    void resolve(int value)
    {
        m_value = value;
        if (auto waiter = std::exchange(m_waiter, nullptr))
            waiter.resume();
    }

private:
    std::optional<int> m_value;
    std::coroutine_handle<> m_waiter;
};

/*
 * Ties a cancel function to an object's lifetime and runs it at most once.
 */
#pragma once

#include <functional>
#include <utility>

// A live subscription: cancels itself when destroyed or when cancel() is called.
// Move-only; cancelling twice is harmless.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    // A moved-from std::function may keep its target, so other is emptied explicitly; otherwise
    // both objects could cancel.
    Subscription(Subscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel()
    {
        // m_cancel is emptied before the call, so a cancel function that re-enters cancel() finds
        // nothing to run.
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }
    bool active() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

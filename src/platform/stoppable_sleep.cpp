#include "platform/stoppable_sleep.h"

#include <QTimer>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct PendingSleep
{
    QTimer timer;
    std::coroutine_handle<> waiter;
    std::optional<std::stop_callback<std::function<void()>>> onStop;

    void wake()
    {
        timer.stop();
        if (auto resumed = std::exchange(waiter, {}))
            resumed.resume();
    }
};

// Copied by the task's promise, hence the shared state.
struct SleepAwaiter
{
    std::shared_ptr<PendingSleep> pending;
    std::chrono::milliseconds delay;
    std::stop_token stop;

    bool await_ready() const noexcept { return stop.stop_requested(); }

    bool await_suspend(std::coroutine_handle<> waiter)
    {
        PendingSleep *sleep = pending.get();
        // A stop requested before the callback is in place runs it at once, with no waiter yet.
        sleep->onStop.emplace(stop, [sleep] { sleep->wake(); });
        if (stop.stop_requested())
            return false;
        sleep->waiter = waiter;
        sleep->timer.setSingleShot(true);
        QObject::connect(&sleep->timer, &QTimer::timeout, &sleep->timer, [sleep] { sleep->wake(); });
        sleep->timer.start(delay);
        return true;
    }

    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> sleepUnlessStopped(std::chrono::milliseconds delay, std::stop_token stop)
{
    // The state lives in this frame until the wait ends. Named, not a temporary: g++ 12
    // mishandles temporary awaiters that suspend.
    SleepAwaiter awaiter{std::make_shared<PendingSleep>(), delay, std::move(stop)};
    co_await awaiter;
}

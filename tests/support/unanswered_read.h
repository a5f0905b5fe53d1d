#pragma once

#include "platform/cloud/cloud_error.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <coroutine>
#include <functional>
#include <optional>
#include <stop_token>

namespace test {

// A read that never answers, as when offline without a cached copy, until its caller asks it to
// stop: then it fails with cancelled from the event loop, as a cancelled network call does.
inline QCoro::Task<void> unansweredRead(std::stop_token stop)
{
    using OnStop = std::optional<std::stop_callback<std::function<void()>>>;
    struct UntilStopped
    {
        const std::stop_token *stop;
        OnStop *onStop;

        bool await_ready() const noexcept { return stop->stop_requested(); }
        void await_suspend(std::coroutine_handle<> handle)
        {
            onStop->emplace(*stop, [handle] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            });
        }
        void await_resume() const noexcept {}
    };
    OnStop onStop; // in the frame: it must stay registered while the read waits
    UntilStopped untilStopped{&stop, &onStop}; // a temporary awaiter is mishandled by g++ 12
    co_await untilStopped;
    throw cloud::CloudError(cloud::ErrorCode::Cancelled, QStringLiteral("The read was given up"));
}

} // namespace test

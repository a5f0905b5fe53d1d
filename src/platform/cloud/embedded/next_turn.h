#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>

namespace embedded {

// Resumes the awaiting coroutine from the event loop, so that every call of the embedded
// backend completes later, as a network call would.
struct NextTurn
{
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) const
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return false;
        QMetaObject::invokeMethod(
            application, [handle] { handle.resume(); }, Qt::QueuedConnection);
        return true;
    }
    void await_resume() const noexcept {}
};

} // namespace embedded

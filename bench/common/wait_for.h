#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// Runs the event loop as the application does, waking at each event, until the condition holds
// (false after a minute): QTest::qWaitFor sleeps 10 ms between its checks, which would be counted
// at each step of a chain of deliveries.
inline bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(60'000);
    QTimer wake;
    wake.start(100);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

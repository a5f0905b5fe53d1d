#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace test {

// CPU time of the calling thread: a tick that comes late because a loaded machine ran other
// work meanwhile is not the thread's own doing.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest the interface thread worked without a turn of its event loop, from `step` until
// `done` holds (or two minutes have passed).
inline double longestBusyMs(const std::function<void()> &step, const std::function<bool()> &done)
{
    double longest = 0;
    double last = threadCpuMs();
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double now = threadCpuMs();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    step();
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return std::max(longest, threadCpuMs() - last);
}

} // namespace test

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// A 5 ms timer on the interface thread: the longest gap between its ticks is the longest the
// window stayed frozen, and a gap over 100 ms counts as a freeze.
class FreezeProbe
{
public:
    static constexpr qint64 kFreezeMs = 100;

    FreezeProbe()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longest = 0;
        m_freezes = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Counts up to now, as if the timer ticked now.
    void stop()
    {
        tick();
        m_timer.stop();
    }

    double longestMs() const { return double(m_longest) / 1e6; }
    int freezes() const { return m_freezes; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        m_longest = std::max(m_longest, gap);
        if (gap > kFreezeMs * 1000000)
            ++m_freezes;
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_freezes = 0;
};

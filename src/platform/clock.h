#pragma once

#include <QDateTime>
#include <functional>

// The current instant, for every layer of the application; tests replace it to fix "now".
class Clock
{
public:
    // In UTC.
    static QDateTime now();
    // An empty function restores the system clock.
    static void setOverride(std::function<QDateTime()> now);
};

// A source of "now" that a service may be given; an empty one stands for Clock::now.
using NowFunction = std::function<QDateTime()>;

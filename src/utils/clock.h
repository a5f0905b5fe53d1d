#pragma once

#include <QDateTime>
#include <functional>

// The current instant for the data layer's helpers; tests replace it to fix "now".
class Clock
{
public:
    // In UTC.
    static QDateTime now();
    // An empty function restores the system clock.
    static void setOverride(std::function<QDateTime()> now);
};

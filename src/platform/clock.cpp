/*
 * Supplies the current UTC instant from the system clock, or from a replacement function while one
 * is set.
 */
#include "platform/clock.h"

namespace {

std::function<QDateTime()> &overrideNow()
{
    static std::function<QDateTime()> now;
    return now;
}

} // namespace

QDateTime Clock::now()
{
    if (const auto &now = overrideNow())
        return now().toUTC();
    return QDateTime::currentDateTimeUtc();
}

void Clock::setOverride(std::function<QDateTime()> now)
{
    overrideNow() = std::move(now);
}

#pragma once

#include <QDateTime>
#include <functional>

namespace auth {

// The current time in UTC; tests inject their own.
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}

} // namespace auth

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The current time in a salon's time zone (IANA name, "Africa/Casablanca" when none is given).
class TimezoneHelper
{
public:
    static inline const QString defaultTimezone = QStringLiteral("Africa/Casablanca");

    // The current instant with the zone's calendar and clock fields; the computer's local time
    // when the zone database holds no zone of that name.
    static QDateTime salonNow(const std::optional<QString> &timeZoneName);
    // The salon's wall clock written into UTC fields, the form of stored appointment times.
    static QDateTime salonWallClockNow(const std::optional<QString> &timeZoneName);
};

#include "utils/timezone_helper.h"

#include "platform/clock.h"

#include <QTimeZone>

QDateTime TimezoneHelper::salonNow(const std::optional<QString> &timeZoneName)
{
    // A blank name means "no zone"; any other name is looked up exactly as stored, so a name
    // with stray spaces is unknown.
    const QString name = (!timeZoneName || timeZoneName->trimmed().isEmpty()) ? defaultTimezone : *timeZoneName;
    const QDateTime instant = Clock::now();
    // Qt reads each zone's rules from the system database on first use and keeps them.
    const QTimeZone zone(name.toUtf8());
    if (!zone.isValid())
        return instant.toLocalTime();
    return instant.toTimeZone(zone);
}

QDateTime TimezoneHelper::salonWallClockNow(const std::optional<QString> &timeZoneName)
{
    const QDateTime now = salonNow(timeZoneName);
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

/*
 * Turns the period choices of the appointment, statistics and client lists, and the agenda and
 * dashboard days, into start and end times. Callers pass in today's date or the current time, so
 * nothing here reads a clock. The arithmetic on years, months and days goes through calendarDate,
 * which accepts months and days outside their usual range, so the ranges can simply subtract. Some
 * bounds are midnights in the computer's zone and others in UTC, and the two must not be swapped.
 */
#include "providers/periods.h"

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;

QDate calendarDate(int year, int month, int day)
{
    // Counts months from year 0 so that overflow carries into the year. Month -1 of 2024 gives
    // 24286, hence year 2023 with 10 left over, which is November 2023.
    const int monthsFromYearZero = year * 12 + (month - 1);
    // Floor division, so that month 0 and below fall into the years before.
    const int normalisedYear = monthsFromYearZero >= 0 ? monthsFromYearZero / 12 : (monthsFromYearZero - 11) / 12;
    const int normalisedMonth = monthsFromYearZero - normalisedYear * 12 + 1;
    // Counting days from the first of the month lets the day be zero, negative or past the month's
    // end: day -4 of March 2024 is 25 February.
    return QDate(normalisedYear, normalisedMonth, 1).addDays(day - 1);
}

} // namespace

QString textForm(AppointmentsPeriod period)
{
    switch (period) {
    case AppointmentsPeriod::lastWeek: return QStringLiteral("AppointmentsPeriod.lastWeek");
    case AppointmentsPeriod::last3Months: return QStringLiteral("AppointmentsPeriod.last3Months");
    case AppointmentsPeriod::last6Months: return QStringLiteral("AppointmentsPeriod.last6Months");
    case AppointmentsPeriod::lastYear: return QStringLiteral("AppointmentsPeriod.lastYear");
    }
    return {};
}

QString textForm(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::currentWeek: return QStringLiteral("StatisticsPeriod.currentWeek");
    case StatisticsPeriod::currentMonth: return QStringLiteral("StatisticsPeriod.currentMonth");
    case StatisticsPeriod::last3Months: return QStringLiteral("StatisticsPeriod.last3Months");
    case StatisticsPeriod::last6Months: return QStringLiteral("StatisticsPeriod.last6Months");
    case StatisticsPeriod::lastYear: return QStringLiteral("StatisticsPeriod.lastYear");
    }
    return {};
}

QString textForm(ClientsPeriod period)
{
    switch (period) {
    case ClientsPeriod::last6Months: return QStringLiteral("ClientsPeriod.last6Months");
    case ClientsPeriod::lastYear: return QStringLiteral("ClientsPeriod.lastYear");
    case ClientsPeriod::all: return QStringLiteral("ClientsPeriod.all");
    }
    return {};
}

QDateTime localMidnight(int year, int month, int day)
{
    return QDateTime(calendarDate(year, month, day), QTime(0, 0), Qt::LocalTime);
}

QDateTime utcMidnight(int year, int month, int day)
{
    return QDateTime(calendarDate(year, month, day), QTime(0, 0), Qt::UTC);
}

DateRange appointmentsPeriodRange(AppointmentsPeriod period, const QDate &salonToday)
{
    const int y = salonToday.year();
    const int m = salonToday.month();
    const int d = salonToday.day();
    QDateTime start;
    switch (period) {
    case AppointmentsPeriod::lastWeek: start = localMidnight(y, m, d - 7); break;
    // The month-based periods start on the first of a month, so they cover whole months plus the
    // current one: on 15 May, three months back is 1 February.
    case AppointmentsPeriod::last3Months: start = localMidnight(y, m - 3, 1); break;
    case AppointmentsPeriod::last6Months: start = localMidnight(y, m - 6, 1); break;
    case AppointmentsPeriod::lastYear: start = localMidnight(y - 1, m, 1); break;
    }
    // The end lies years ahead so that future bookings are included: any day in 2024 gives 1
    // January 2029.
    return {start, localMidnight(y + 5, 1, 1)};
}

DateRange agendaDayRange(const QDateTime &selected)
{
    // The date is read in the computer's zone and its fields are then reused as UTC without
    // conversion. A selection of 10 June 23:30 local time gives 10 June 00:00 UTC to 11 June 00:00
    // UTC.
    const QDate day = selected.toLocalTime().date();
    // Appointment times are wall-clock fields stored as UTC: the day is bounded in that base,
    // whatever the computer's zone and its clock changes.
    const QDateTime start = utcMidnight(day.year(), day.month(), day.day());
    return {start, start.addSecs(SecondsPerDay)};
}

DateRange homeWindowRange(const QDate &salonToday)
{
    const int y = salonToday.year();
    const int m = salonToday.month();
    const int d = salonToday.day();
    // Seven days before today, today itself and seven after; the end is the midnight that closes
    // the last of them.
    return {localMidnight(y, m, d - 7), localMidnight(y, m, d + 8)};
}

DateRange resolveStatisticsRange(StatisticsPeriod period, const QDateTime &salonNow)
{
    const QDate today = salonNow.date();
    const int y = today.year();
    const int m = today.month();
    const int d = today.day();
    // Takes the salon's calendar date and labels its midnight as UTC; the instant is not
    // converted.
    const QDateTime todayStart = utcMidnight(y, m, d);
    QDateTime start;
    switch (period) {
    // Qt numbers Monday 1 to Sunday 7, so the week starts on Monday: a Wednesday goes back two
    // days, a Monday none. Whole days in seconds are exact because UTC has no clock changes.
    case StatisticsPeriod::currentWeek: start = todayStart.addSecs(-(today.dayOfWeek() - 1) * SecondsPerDay); break;
    case StatisticsPeriod::currentMonth: start = utcMidnight(y, m, 1); break;
    case StatisticsPeriod::last3Months: start = utcMidnight(y, m - 3, 1); break;
    case StatisticsPeriod::last6Months: start = utcMidnight(y, m - 6, 1); break;
    case StatisticsPeriod::lastYear: start = utcMidnight(y - 1, m, 1); break;
    }
    // Ends at the midnight after today, so all of today is included but later days are not.
    return {start, todayStart.addSecs(SecondsPerDay)};
}

std::optional<QDateTime> clientsPeriodStart(ClientsPeriod period, const QDate &localToday)
{
    const int y = localToday.year();
    const int m = localToday.month();
    switch (period) {
    case ClientsPeriod::last6Months: return localMidnight(y, m - 6, 1);
    case ClientsPeriod::lastYear: return localMidnight(y - 1, m, 1);
    // No start means no lower bound.
    case ClientsPeriod::all: return std::nullopt;
    }
    return std::nullopt;
}

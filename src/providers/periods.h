#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// The periods the owner picks on the appointments, statistics and clients pages, and the
// instants that bound them. Every range includes its start and excludes its end.

enum class AppointmentsPeriod { lastWeek, last3Months, last6Months, lastYear };
enum class StatisticsPeriod { currentWeek, currentMonth, last3Months, last6Months, lastYear };
enum class ClientsPeriod { last6Months, lastYear, all };

// "AppointmentsPeriod.lastWeek" and so on.
QString textForm(AppointmentsPeriod period);
QString textForm(StatisticsPeriod period);
QString textForm(ClientsPeriod period);

struct DateRange
{
    QDateTime start;
    QDateTime end;

    bool operator==(const DateRange &) const = default;
};

// Midnight of (year, month, day) on the computer's calendar, or in UTC. Months and days out
// of range roll over: month 0 is December of the year before, day 0 the last day of the
// month before.
QDateTime localMidnight(int year, int month, int day);
QDateTime utcMidnight(int year, int month, int day);

// From the salon's current date; bounded by computer-local midnights, ending on January 1
// five years ahead.
DateRange appointmentsPeriodRange(AppointmentsPeriod period, const QDate &salonToday);
// The computer-local date of the selected date-time, bounded like stored appointment times:
// the 24 hours from UTC midnight of that date.
DateRange agendaDayRange(const QDateTime &selected);
// The seven days before the salon's today, today, and the seven days after.
DateRange homeWindowRange(const QDate &salonToday);
// From the salon's current date-time; bounded by UTC midnights, ending 24 hours after
// today's.
DateRange resolveStatisticsRange(StatisticsPeriod period, const QDateTime &salonNow);
// From the computer's current date; nothing for `all`.
std::optional<QDateTime> clientsPeriodStart(ClientsPeriod period, const QDate &localToday);

/*
 * Answers whether a member is free by turning each appointment's start and length into an interval
 * and testing it against the wanted slot. isBooked relies on plusMinutes for the end and on
 * overlaps for the comparison.
 */
#include "services/member_availability.h"

#include <QtNumeric>

#include <limits>

bool MemberAvailability::overlaps(const cloud::Timestamp &aStart, const cloud::Timestamp &aEnd,
                                  const cloud::Timestamp &bStart, const cloud::Timestamp &bEnd)
{
    // With 10:00-10:30 against 10:30-11:00, aEnd > bStart is false, so back-to-back appointments
    // are allowed.
    return aStart < bEnd && aEnd > bStart;
}

cloud::Timestamp MemberAvailability::plusMinutes(const cloud::Timestamp &start, qint64 minutes)
{
    // Durations come from any client: past the range of the seconds, the end is the latest (or
    // earliest) time there is.
    qint64 seconds = 0;
    if (qMulOverflow(minutes, qint64(60), &seconds) || qAddOverflow(start.seconds, seconds, &seconds))
        seconds = minutes < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return cloud::Timestamp{seconds, start.nanos};
}

bool MemberAvailability::isBooked(const QString &memberId, const cloud::Timestamp &start, const cloud::Timestamp &end,
                                  const QList<AppointmentModel> &dayAppointments)
{
    for (const AppointmentModel &appointment : dayAppointments) {
        if (appointment.assignedMemberId != memberId)
            continue;
        if (overlaps(start, end, appointment.dateTime, plusMinutes(appointment.dateTime, appointment.durationMinutes)))
            return true;
    }
    return false;
}

QString MemberAvailability::dateKey(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

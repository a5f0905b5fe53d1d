#include "services/member_availability.h"

bool MemberAvailability::overlaps(const cloud::Timestamp &aStart, const cloud::Timestamp &aEnd,
                                  const cloud::Timestamp &bStart, const cloud::Timestamp &bEnd)
{
    return aStart < bEnd && aEnd > bStart;
}

cloud::Timestamp MemberAvailability::plusMinutes(const cloud::Timestamp &start, qint64 minutes)
{
    return cloud::Timestamp{start.seconds + minutes * 60, start.nanos};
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

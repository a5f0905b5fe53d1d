/*
 * Decides whether an hour can be offered. The answers that need no calendar come first, then the
 * members are narrowed to those who can do the service that day, and the first one without a clash
 * settles it. All the data comes in with the arguments.
 */
#include "services/free_hours.h"

#include "services/member_availability.h"
#include "services/service_entry.h"

#include <QDateTime>
#include <QTimeZone>

bool FreeHours::isHourAvailable(const SalonModel &salon, const Booking &booking, int hour)
{
    if (salon.isClosedOnDate(booking.date))
        return false;
    // The closed day is tested before this, so it also rules out packs. Past it, a pack, an empty
    // selection or an unnamed service accepts the hour without looking at the members.
    if (booking.packMode || booking.selectedServices.isEmpty())
        return true;
    const cloud::ValueMap &service = booking.selectedServices.first();
    const std::optional<QString> name = ServiceEntry::name(service);
    if (!name)
        return true;

    const QString dateKey = MemberAvailability::dateKey(booking.date);
    QList<const TeamMemberModel *> qualified;
    for (const TeamMemberModel &member : booking.members) {
        if (member.isActive && member.assignedServiceNames.contains(*name)
            && !member.unavailableDates.contains(dateKey))
            qualified.append(&member);
    }
    if (qualified.isEmpty())
        return false;

    const qint64 duration = ServiceEntry::duration(service);
    // Slots are counted from UTC midnight, with no time zone conversion: hour 14 and minute 30
    // give 870 minutes, and a 60-minute service then tests 14:30 to 15:30.
    const cloud::Timestamp midnight =
        cloud::Timestamp::fromDateTime(QDateTime(booking.date, QTime(0, 0), QTimeZone::utc()));
    for (const int minute : {0, 30}) {
        const cloud::Timestamp start = MemberAvailability::plusMinutes(midnight, qint64(hour) * 60 + minute);
        const cloud::Timestamp end = MemberAvailability::plusMinutes(start, duration);
        for (const TeamMemberModel *member : std::as_const(qualified)) {
            if (!MemberAvailability::isBooked(member->id, start, end, booking.dayAppointments))
                return true;
        }
    }
    return false;
}

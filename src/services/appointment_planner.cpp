/*
 * Lays the services of a booking end to end and picks a member for each. selectedServices() or
 * packServices() first turns the input into entries with a name to match, and plan() then walks
 * that list, carrying the end of one service over as the start of the next. Nothing is stored
 * between calls.
 */
#include "services/appointment_planner.h"

#include "services/member_availability.h"
#include "services/member_priority.h"
#include "services/service_entry.h"

#include <algorithm>

QList<ServiceToBook> AppointmentPlanner::selectedServices(const QList<cloud::ValueMap> &services)
{
    QList<ServiceToBook> result;
    for (const cloud::ValueMap &entry : services)
        result.append({entry, ServiceEntry::name(entry).value_or(QStringLiteral("Service"))});
    return result;
}

QList<ServiceToBook> AppointmentPlanner::packServices(const cloud::ValueMap &pack,
                                                      const QList<cloud::ValueMap> &offered)
{
    QList<ServiceToBook> result;
    // Follows the order of the pack's names, not that of the offer. If several offered services
    // share a key, the first one is taken.
    for (const QString &name : ServiceEntry::packServiceNames(pack)) {
        const auto found = std::find_if(offered.cbegin(), offered.cend(),
                                        [&](const cloud::ValueMap &entry) { return ServiceEntry::key(entry) == name; });
        if (found != offered.cend()) {
            result.append({*found, name});
            continue;
        }
        // A name without an offer still takes up time, so the services after it start later, and
        // it can still be given to a member who has that name assigned.
        result.append({cloud::ValueMap{{QStringLiteral("name"), name},
                                       {QStringLiteral("duration"), ServiceEntry::kDefaultDuration},
                                       {QStringLiteral("price"), 0}},
                       name});
    }
    return result;
}

// From 10:00, services of 30 and 45 minutes become 10:00 to 10:30 and 10:30 to 11:15. Order
// matters twice: it sets the times, and earlier choices limit later ones.
QList<PlannedAppointment> AppointmentPlanner::plan(const QList<ServiceToBook> &services,
                                                   const QList<TeamMemberModel> &members, const cloud::Timestamp &start,
                                                   const QList<AppointmentModel> &dayAppointments)
{
    const QString dateKey = MemberAvailability::dateKey(start.toDateTime().date());
    QList<PlannedAppointment> planned;
    cloud::Timestamp current = start;
    for (const ServiceToBook &service : services) {
        PlannedAppointment entry;
        entry.entry = service.entry;
        entry.durationMinutes = ServiceEntry::duration(service.entry);
        entry.start = current;
        entry.end = MemberAvailability::plusMinutes(current, entry.durationMinutes);

        QList<TeamMemberModel> candidates;
        for (const TeamMemberModel &member : members) {
            if (member.isActive && member.assignedServiceNames.contains(service.matchName)
                && !member.unavailableDates.contains(dateKey))
                candidates.append(member);
        }
        // The ranking decides who is asked first; the loop below stops at the first candidate who
        // passes both checks.
        candidates = MemberPriority::ranked(MemberPriority::of(service.entry), candidates);
        for (const TeamMemberModel &candidate : std::as_const(candidates)) {
            if (MemberAvailability::isBooked(candidate.id, entry.start, entry.end, dayAppointments))
                continue;
            // The day's appointments do not include what this call has planned so far, so those
            // entries are checked separately.
            const bool takenInThisBooking =
                std::any_of(planned.cbegin(), planned.cend(), [&](const PlannedAppointment &earlier) {
                    return earlier.member && earlier.member->id == candidate.id
                        && MemberAvailability::overlaps(entry.start, entry.end, earlier.start, earlier.end);
                });
            if (takenInThisBooking)
                continue;
            entry.member = candidate;
            break;
        }
        // Added even when nobody was free: the member then stays empty and the service keeps its
        // time.
        planned.append(entry);
        current = entry.end;
    }
    return planned;
}

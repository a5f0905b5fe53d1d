#pragma once

#include "models/appointment_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/timestamp.h"
#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <optional>

// One service of a booking: its entry, and the name members are matched on.
struct ServiceToBook
{
    cloud::ValueMap entry;
    QString matchName;
};

// One appointment of a booking before it is written.
struct PlannedAppointment
{
    cloud::ValueMap entry;
    std::optional<TeamMemberModel> member;
    cloud::Timestamp start;
    cloud::Timestamp end;
    qint64 durationMinutes = 0;
};

// Books services one after another from a start and gives each to the first member who does
// the service, works that day and is free then, in the service's priority order. Pure: the
// day's appointments are given.
class AppointmentPlanner
{
public:
    // The selected services in their order; a service without name is matched as "Service".
    static QList<ServiceToBook> selectedServices(const QList<cloud::ValueMap> &services);
    // One service per name of the pack, matched by that name; a name that no offered service
    // has books 30 minutes at price 0.
    static QList<ServiceToBook> packServices(const cloud::ValueMap &pack, const QList<cloud::ValueMap> &offered);

    // `start` and the day's appointments are in the stored base (wall clock in UTC fields).
    static QList<PlannedAppointment> plan(const QList<ServiceToBook> &services, const QList<TeamMemberModel> &members,
                                          const cloud::Timestamp &start,
                                          const QList<AppointmentModel> &dayAppointments);
};

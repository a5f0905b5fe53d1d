#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/value.h"
#include "services/appointment_planner.h"
#include "services/database_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The client of a booking made at the salon: a name, and a WhatsApp number when one was given.
struct BookingClient
{
    QString name;
    std::optional<QString> phone;
};

// Writes the appointments the owner books, one document each, through a database service.
// Times are the salon's wall clock in UTC fields.
class AppointmentBooking
{
public:
    explicit AppointmentBooking(DatabaseService database = DatabaseService());

    // One service with the member the owner chose, or none; no availability check.
    QCoro::Task<void> createSingle(SalonModel salon, cloud::ValueMap service, std::optional<TeamMemberModel> member,
                                   cloud::Timestamp start, BookingClient client) const;
    // Several services in a row, each given to a free member by priority. Reads the day's
    // appointments once before planning, then writes the whole booking in one batch: all of
    // it or, on a failure, none.
    QCoro::Task<void> createMulti(SalonModel salon, QList<cloud::ValueMap> services, QList<TeamMemberModel> members,
                                  cloud::Timestamp start, BookingClient client) const;
    QCoro::Task<void> createPack(SalonModel salon, cloud::ValueMap pack, QList<cloud::ValueMap> offered,
                                 QList<TeamMemberModel> members, cloud::Timestamp start, BookingClient client) const;

    // The document of one planned appointment, created now.
    static AppointmentModel appointmentFor(const SalonModel &salon, const PlannedAppointment &planned,
                                           const BookingClient &client, const QString &id);

private:
    QCoro::Task<void> writePlan(SalonModel salon, QList<ServiceToBook> services, QList<TeamMemberModel> members,
                                cloud::Timestamp start, BookingClient client) const;

    DatabaseService m_database;
};

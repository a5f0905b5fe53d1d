/*
 * Turns a choice of services, members and a start time into stored appointments. A single service
 * is written directly with the member given, while several services or a pack first become a list
 * of services to book and go through writePlan, which plans them against the day's existing
 * appointments. Both ways build their records in appointmentFor, so a field added there reaches
 * every kind of booking.
 */
#include "services/appointment_booking.h"

#include "platform/clock.h"
#include "services/member_availability.h"
#include "services/service_entry.h"

AppointmentBooking::AppointmentBooking(DatabaseService database) : m_database(std::move(database)) {}

// Copies the salon's and the member's names into the record beside their ids. The id must be a
// fresh one for each appointment. Without a planned member the two assigned fields keep their
// defaults.
AppointmentModel AppointmentBooking::appointmentFor(const SalonModel &salon, const PlannedAppointment &planned,
                                                    const BookingClient &client, const QString &id)
{
    AppointmentModel appointment;
    appointment.id = id;
    // The presence of a phone decides the client id: with one it is "walk-in", without one it is
    // empty.
    appointment.clientId = client.phone ? QStringLiteral("walk-in") : QString();
    appointment.salonId = salon.id;
    appointment.salonName = salon.name;
    appointment.serviceName = ServiceEntry::name(planned.entry).value_or(QString());
    appointment.price = ServiceEntry::price(planned.entry);
    appointment.dateTime = planned.start;
    appointment.status = QStringLiteral("upcoming");
    appointment.createdAt = cloud::Timestamp::fromDateTime(Clock::now());
    appointment.durationMinutes = planned.durationMinutes;
    appointment.clientName = client.name;
    appointment.clientPhone = client.phone;
    if (planned.member) {
        appointment.assignedMemberId = planned.member->id;
        appointment.assignedMemberName = planned.member->name;
    }
    return appointment;
}

// The day's appointments are not read here: the member and the start are stored as the caller
// chose them, so any check that the time is free belongs before this call.
QCoro::Task<void> AppointmentBooking::createSingle(SalonModel salon, cloud::ValueMap service,
                                                   std::optional<TeamMemberModel> member, cloud::Timestamp start,
                                                   BookingClient client) const
{
    // This copy lives in the coroutine's frame, so the steps after a suspension do not depend on
    // this object.
    const DatabaseService database = m_database;
    PlannedAppointment planned;
    planned.entry = service;
    planned.member = member;
    planned.durationMinutes = ServiceEntry::duration(service);
    planned.start = start;
    planned.end = MemberAvailability::plusMinutes(start, planned.durationMinutes);
    const AppointmentModel appointment = appointmentFor(salon, planned, client, database.newAppointmentId());
    co_await database.createAppointment(appointment);
}

QCoro::Task<void> AppointmentBooking::createMulti(SalonModel salon, QList<cloud::ValueMap> services,
                                                  QList<TeamMemberModel> members, cloud::Timestamp start,
                                                  BookingClient client) const
{
    co_await writePlan(salon, AppointmentPlanner::selectedServices(services), members, start, client);
}

// Differs from createMulti only in where the services come from: the pack is resolved against the
// offered services.
QCoro::Task<void> AppointmentBooking::createPack(SalonModel salon, cloud::ValueMap pack, QList<cloud::ValueMap> offered,
                                                 QList<TeamMemberModel> members, cloud::Timestamp start,
                                                 BookingClient client) const
{
    co_await writePlan(salon, AppointmentPlanner::packServices(pack, offered), members, start, client);
}

// Reads the day, plans, then writes. The parameters are taken by value because the coroutine still
// needs them after the read suspends it.
QCoro::Task<void> AppointmentBooking::writePlan(SalonModel salon, QList<ServiceToBook> services,
                                                QList<TeamMemberModel> members, cloud::Timestamp start,
                                                BookingClient client) const
{
    const DatabaseService database = m_database;
    // Only the start's calendar day is loaded, so the plan takes no account of appointments on
    // other days.
    const QList<AppointmentModel> day =
        co_await database.getSalonAppointmentsForDate(salon.id, start.toDateTime().date());
    const QList<PlannedAppointment> plan = AppointmentPlanner::plan(services, members, start, day);
    QList<AppointmentModel> booking;
    // One record per planned service, each with its own new id and the same client.
    for (const PlannedAppointment &planned : plan)
        booking.append(appointmentFor(salon, planned, client, database.newAppointmentId()));
    // All or nothing: an interrupted booking must not leave some of its appointments.
    auto writing = database.createAppointments(booking);
    co_await std::move(writing);
}

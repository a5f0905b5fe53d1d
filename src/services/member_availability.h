#pragma once

#include "models/appointment_model.h"
#include "platform/cloud/timestamp.h"

#include <QDate>
#include <QList>
#include <QString>

// Who is busy when, in the base appointment times are stored in: the salon's wall clock in
// UTC fields.
class MemberAvailability
{
public:
    // Strict on both sides: intervals that only touch do not overlap.
    static bool overlaps(const cloud::Timestamp &aStart, const cloud::Timestamp &aEnd, const cloud::Timestamp &bStart,
                         const cloud::Timestamp &bEnd);
    static cloud::Timestamp plusMinutes(const cloud::Timestamp &start, qint64 minutes);
    // Whether an appointment assigned to the member overlaps [start, end).
    static bool isBooked(const QString &memberId, const cloud::Timestamp &start, const cloud::Timestamp &end,
                         const QList<AppointmentModel> &dayAppointments);
    // "2025-03-07": the form of members' unavailableDates.
    static QString dateKey(const QDate &date);
};

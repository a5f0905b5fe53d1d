#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QDate>
#include <QList>

// Whether some member who does the booked service is free at an hour of a day: at its :00 or
// its :30 slot, for the service's duration.
class FreeHours
{
public:
    struct Booking
    {
        QDate date;
        QList<cloud::ValueMap> selectedServices; // only the first is tested
        bool packMode = false;
        QList<TeamMemberModel> members;
        QList<AppointmentModel> dayAppointments; // cancelled ones already left out
    };

    static bool isHourAvailable(const SalonModel &salon, const Booking &booking, int hour);
};

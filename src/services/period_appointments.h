#pragma once

#include "models/appointment_model.h"
#include "platform/cloud/database.h"
#include "services/private_contact_merge.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

// A salon's appointments of [start, end), in no particular order, read a month at a time: the
// reads are all asked at once, and each month's records are built on a worker while the store
// reads the next one on a thread of its own. The interface thread pays only for merging the
// private contacts.
class PeriodAppointments
{
public:
    struct Query
    {
        QString salonId;
        QDateTime start;
        QDateTime end;
        PrivateContactMerge::Contacts contacts = PrivateContactMerge::Contacts::everyClient;
    };

    // Throws the first failing read's error, or RecordError when a document cannot become a
    // record.
    static QCoro::Task<QList<AppointmentModel>> read(cloud::Database database, Query query);
};

#pragma once

#include "models/appointment_model.h"
#include "platform/cloud/database.h"
#include "services/private_contact_merge.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A salon's appointments of [start, end), read a month at a time, the newest month first: a
// few months are read ahead, each on a store's thread, and each month's records are built and
// put newest first on a worker. The interface thread pays only for merging the private
// contacts, a month at a time.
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

    // Called with each month's records, newest first, each month older than the one before.
    using OnMonth = std::function<void(QList<AppointmentModel> &)>;
    // Set by the reader's owner when it no longer wants the rest: no month is handed over
    // after it, and none is asked.
    using Stop = std::shared_ptr<bool>;

    // Returns false when stopped before the end. Throws the first failing read's error, or
    // RecordError when a document cannot become a record.
    static QCoro::Task<bool> readByMonth(cloud::Database database, Query query, OnMonth onMonth, Stop stop = {});
};

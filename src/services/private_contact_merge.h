#pragma once

#include "models/appointment_model.h"
#include "platform/cloud/database.h"
#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <QList>

// Fills in the client's name and phone of appointments whose public document lacks them,
// from the appointment's `private/contact` document or from the run's cache of contacts
// already seen per client.
class PrivateContactMerge
{
public:
    explicit PrivateContactMerge(cloud::Database database);

    // Whose contacts are read. A walk-in's is read again for each of its appointments: a
    // reader that names only registered clients leaves them out.
    enum class Contacts { everyClient, registeredClients };

    // The records in document order. Throws RecordError when a public document cannot
    // become a record; a failing contact read only leaves that record as it is.
    QCoro::Task<QList<AppointmentModel>> enrich(QList<cloud::DocumentSnapshot> documents,
                                                Contacts contacts = Contacts::everyClient) const;
    // The two halves of `enrich`. The records touch nothing shared: they may be built on any
    // thread. The contacts are merged on the interface thread, which holds the cache.
    static QList<AppointmentModel> records(const QList<cloud::DocumentSnapshot> &documents);
    QCoro::Task<QList<AppointmentModel>> merge(QList<AppointmentModel> records,
                                               Contacts contacts = Contacts::everyClient) const;

    // Every result of the live query, enriched and put in order by `arrange` (in place, so that
    // no record is copied), delivered one at a time in arrival order: a result that arrives
    // during the previous one's reads waits for it. A result whose records cannot be built is
    // delivered as an error in its place.
    using Arrange = void (*)(QList<AppointmentModel> &);
    Stream<QList<AppointmentModel>> enrichEach(Stream<cloud::QuerySnapshot> results, Arrange arrange) const;

    static void clearCache();

private:
    cloud::Database m_database;
};

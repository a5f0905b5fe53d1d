/*
 * Runs the appointment and client calls of DatabaseService, and the bookings of
 * AppointmentBooking, against a test database whose backend counts reads, holds them back and
 * fails a commit on request. Many tests store appointments with their private contact documents,
 * listen to the live query for March and compare what a Recorder has collected after each change.
 * They pin how contacts are merged, cached per client and delivered in order; the others cover day
 * and month bounds, writes, revenue and phone numbers. Cached contacts and profiles outlive a
 * single DatabaseService, so they are cleared before each test function and data row.
 */
#include "services/service_test_support.h"

#include "models/record_error.h"
#include "services/appointment_booking.h"
#include "services/database_service.h"

#include <QtTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;
using test::at;

namespace {

// The salon of the stored appointments and of the queries; a document with another salonId must
// stay out of the results.
const QString salonId = QStringLiteral("salon1");

// The public part of an appointment, complete enough for AppointmentModel to read. It has no
// clientName, so a name that shows up in a result has come from the contact document or the cache
// unless the test adds one here. An empty clientId is stored as it is and stands for a client
// without an account.
ValueMap appointmentDoc(const QString &clientId, const Timestamp &dateTime,
                        const QString &status = QStringLiteral("upcoming"))
{
    return ValueMap{
        {QStringLiteral("clientId"), clientId},
        {QStringLiteral("salonId"), salonId},
        {QStringLiteral("serviceName"), QStringLiteral("Brushing")},
        {QStringLiteral("price"), 150},
        {QStringLiteral("dateTime"), dateTime},
        {QStringLiteral("status"), status},
        {QStringLiteral("createdAt"), at("2025-01-01T08:00:00Z")},
    };
}

// An empty argument leaves its field out instead of storing an empty text, so contactDoc({}, {},
// "t1") is a contact with a token and neither name nor phone.
ValueMap contactDoc(const QString &name, const QString &phone = {}, const QString &token = {})
{
    ValueMap contact;
    if (!name.isEmpty())
        contact.insert(QStringLiteral("clientName"), name);
    if (!phone.isEmpty())
        contact.insert(QStringLiteral("clientPhone"), phone);
    if (!token.isEmpty())
        contact.insert(QStringLiteral("managementToken"), token);
    return contact;
}

// The contact is a document of its own below the appointment, so its reads can be counted and held
// apart from those of the appointment.
QString contactPath(const QString &appointmentId)
{
    return QStringLiteral("appointments/%1/private/contact").arg(appointmentId);
}

// Writes a result as one line in list order, with "-" for a missing name: "a2=Dana a1=-". A single
// comparison then checks order, identifiers and merged names together.
QString names(const QList<AppointmentModel> &list)
{
    QStringList parts;
    for (const AppointmentModel &a : list)
        parts << a.id + QLatin1Char('=') + a.clientName.value_or(QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

// March 2025 as a half-open range: the start belongs to it, the end does not. Both are in UTC
// because stored times carry the salon's wall clock in UTC fields.
const QDateTime rangeStart(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC);
const QDateTime rangeEnd(QDate(2025, 4, 1), QTime(0, 0), Qt::UTC);

} // namespace

class AppointmentsServiceTest : public QObject
{
    Q_OBJECT

private:
    // The service is a temporary that is gone once this returns, so the stream has to work without
    // it. What two calls share is therefore the static cache and the database, not a service
    // object.
    Stream<QList<AppointmentModel>> march(const test::ServiceDatabase &db) const
    {
        return DatabaseService(db.database).streamSalonAppointmentsForRange(salonId, rangeStart, rangeEnd);
    }

private Q_SLOTS:
    // The cache is static and would otherwise carry a client such as c1 from one test into the
    // next, where a contact would then be served without the read that the test counts.
    void init() { DatabaseService::clearUserCache(); }

    // A clientName in the appointment itself is enough. The contact holds a different name, so
    // using it would show in the result, and the read count proves that it was not even fetched.
    void publicNameIsKeptWithoutReadingTheContact()
    {
        test::ServiceDatabase db;
        ValueMap doc = appointmentDoc(QStringLiteral("c1"), at("2025-03-10T10:00:00Z"));
        doc.insert(QStringLiteral("clientName"), QStringLiteral("Public"));
        db.put(QStringLiteral("appointments/a1"), doc);
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Private")));

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        QCOMPARE(names(recorder.values.at(0)), QStringLiteral("a1=Public"));
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("a1"))), 0);
    }

    // Two appointments of one registered client. The first result reads both contacts and carries
    // their tokens; the second is served from the cache, with name and phone but without a token,
    // since a token belongs to one appointment and the cache to the client.
    void registeredClientContactIsCachedWithoutToken()
    {
        test::ServiceDatabase db;
        for (const QString &id : {QStringLiteral("a1"), QStringLiteral("a2")}) {
            db.put(QStringLiteral("appointments/") + id,
                   appointmentDoc(QStringLiteral("c1"),
                                  at(id == QLatin1String("a1") ? "2025-03-10T10:00:00Z" : "2025-03-11T10:00:00Z")));
            db.put(contactPath(id),
                   contactDoc(QStringLiteral("Ana"), QStringLiteral("0611"), QStringLiteral("token-") + id));
        }
        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        // The cache fills only when a read completes, so both documents are read.
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("a1"))), 1);
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("a2"))), 1);
        for (const AppointmentModel &a : recorder.values.at(0))
            QCOMPARE(a.managementToken, std::optional<QString>(QStringLiteral("token-") + a.id));

        // A status change touches the appointment and not its contact; it makes the query deliver
        // again, which is what shows whether the contact is read a second time.
        db.patch(QStringLiteral("appointments/a1"), ValueMap{{QStringLiteral("status"), QStringLiteral("completed")}});
        QTRY_COMPARE(recorder.values.size(), 2);
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("a1"))), 1);
        // The newest appointment comes first: a2 is on the 11th, a1 on the 10th.
        QCOMPARE(names(recorder.values.at(1)), QStringLiteral("a2=Ana a1=Ana"));
        for (const AppointmentModel &a : recorder.values.at(1)) {
            QCOMPARE(a.clientPhone, std::optional<QString>(QStringLiteral("0611")));
            QVERIFY(!a.managementToken);
        }
    }

    // The identifier "walk-in" is shared by different people, and an empty one names nobody, so
    // neither can be a cache key. Two results therefore cost two reads of each contact.
    void walkInContactIsReadAtEveryEmission()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/w1"),
               appointmentDoc(QStringLiteral("walk-in"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("w1")), contactDoc(QStringLiteral("Walk")));
        db.put(QStringLiteral("appointments/w2"), appointmentDoc(QString(), at("2025-03-09T10:00:00Z")));

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        // Changing w2 alone still delivers the whole list, so the contact of the untouched w1 is
        // read again too.
        db.patch(QStringLiteral("appointments/w2"), ValueMap{{QStringLiteral("status"), QStringLiteral("completed")}});
        QTRY_COMPARE(recorder.values.size(), 2);
        QCOMPARE(names(recorder.values.at(1)), QStringLiteral("w1=Walk w2=-"));
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("w1"))), 2);
        // w2 has no contact document. The read counts all the same, and its empty answer leaves
        // the name unset.
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("w2"))), 2);
    }

    // A reader that names only registered clients reads no walk-in's contact.
    void aReadForRegisteredClientsLeavesWalkInsContactsUnread()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/w1"),
               appointmentDoc(QStringLiteral("walk-in"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("w1")), contactDoc(QStringLiteral("Walk")));
        db.put(QStringLiteral("appointments/w2"), appointmentDoc(QString(), at("2025-03-09T10:00:00Z")));
        db.put(contactPath(QStringLiteral("w2")), contactDoc(QStringLiteral("Sans numéro")));
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c1"), at("2025-03-08T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Ana")));

        // A single fetch instead of a stream. The last argument limits the merge to clients with
        // an account, which leaves out both the "walk-in" identifier and the empty one.
        const QList<AppointmentModel> list =
            test::await(DatabaseService(db.database)
                            .getSalonAppointmentsForRange(salonId, rangeStart, rangeEnd,
                                                          PrivateContactMerge::Contacts::registeredClients));
        // a1 still gets its name, so the limit skips the walk-ins without switching the merge off.
        QCOMPARE(names(list), QStringLiteral("w1=- w2=- a1=Ana"));
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("w1"))), 0);
        QCOMPARE(db.backend->readCount(contactPath(QStringLiteral("w2"))), 0);
    }

    // A contact without name and phone must not hide the client's name from later appointments.
    void contactWithoutNameOrPhoneIsNotCached()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c2"), at("2025-03-10T10:00:00Z")));
        // The token alone makes this contact worth merging into a1, but it says nothing about the
        // client c2 that other appointments could use.
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QString(), QString(), QStringLiteral("t1")));
        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        QCOMPARE(recorder.values.at(0).at(0).managementToken, std::optional<QString>(QStringLiteral("t1")));

        AppointmentModel second = AppointmentModel::fromMap(
            QStringLiteral("a2"), appointmentDoc(QStringLiteral("c2"), at("2025-03-12T10:00:00Z")));
        second.clientName = QStringLiteral("Dana");
        // Creating a2 stores its name in its contact document, so the next result can learn it
        // from there.
        test::await(DatabaseService(db.database).createAppointment(second));
        QTRY_COMPARE(recorder.values.size(), 2);
        // Had the nameless contact been cached for c2, a2 would show "-" here. a1 keeps its own
        // nameless contact in this result.
        QCOMPARE(names(recorder.values.at(1)), QStringLiteral("a2=Dana a1=-"));

        // From now on the client's known name serves every appointment of the client.
        db.patch(QStringLiteral("appointments/a1"), ValueMap{{QStringLiteral("status"), QStringLiteral("completed")}});
        QTRY_COMPARE(recorder.values.size(), 3);
        QCOMPARE(names(recorder.values.at(2)), QStringLiteral("a2=Dana a1=Dana"));
    }

    // Three listeners in turn on the same appointment: the first fills the cache, the second is
    // served from it, the third comes after the clearing and has to read again.
    void signOutForgetsCachedContacts()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c3"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Eve")));
        {
            // The block ends the first listener before the contact changes, so the next result
            // comes from a new subscription.
            test::Recorder<QList<AppointmentModel>> first(march(db));
            QTRY_COMPARE(first.values.size(), 1);
        }
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Other")));
        {
            test::Recorder<QList<AppointmentModel>> cached(march(db));
            QTRY_COMPARE(cached.values.size(), 1);
            // The store already says "Other", so "Eve" can come from nowhere but the cache,
            // although a different DatabaseService is asking.
            QCOMPARE(names(cached.values.at(0)), QStringLiteral("a1=Eve"));
        }
        // The call that stands for the sign-out here; after it the same query must show the stored
        // name.
        DatabaseService::clearUserCache();
        test::Recorder<QList<AppointmentModel>> afterSignOut(march(db));
        QTRY_COMPARE(afterSignOut.values.size(), 1);
        QCOMPARE(names(afterSignOut.values.at(0)), QStringLiteral("a1=Other"));
    }

    // A contact that cannot be read, here with a number as its name, costs the appointment its
    // name and nothing else. The failure is not cached, so the next result tries the document
    // again.
    void unreadableContactLeavesTheRecordAndIsRetried()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c4"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a1")), ValueMap{{QStringLiteral("clientName"), 42}});
        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        QCOMPARE(names(recorder.values.at(0)), QStringLiteral("a1=-"));

        // Replacing the contact delivers nothing by itself, as the query covers the appointments;
        // the status change after it triggers the new result.
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Fixed")));
        db.patch(QStringLiteral("appointments/a1"), ValueMap{{QStringLiteral("status"), QStringLiteral("completed")}});
        QTRY_COMPARE(recorder.values.size(), 2);
        QCOMPARE(names(recorder.values.at(1)), QStringLiteral("a1=Fixed"));
        // The bad contact must not reach the listener as an error either.
        QVERIFY(recorder.errors.isEmpty());
    }

    // The opposite of a bad contact: when an appointment lacks a required field, the listener gets
    // an error in place of the list, even though a1 could be read. A shortened list would look
    // complete.
    void unreadableAppointmentFailsTheWholeEmission()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c5"), at("2025-03-10T10:00:00Z")));
        ValueMap broken = appointmentDoc(QStringLiteral("c5"), at("2025-03-11T10:00:00Z"));
        broken.remove(QStringLiteral("createdAt"));
        db.put(QStringLiteral("appointments/a2"), broken);

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.log, QStringList{QStringLiteral("error")});
        // The message has to name the field, so that the faulty record can be found.
        QVERIFY2(recorder.errors.at(0).contains(QStringLiteral("createdAt")), qPrintable(recorder.errors.at(0)));

        // The subscription survives the error: once the field is there, the same listener receives
        // both appointments.
        db.patch(QStringLiteral("appointments/a2"),
                 ValueMap{{QStringLiteral("createdAt"), at("2025-01-01T08:00:00Z")}});
        QTRY_COMPARE(recorder.values.size(), 1);
        QCOMPARE(recorder.values.at(0).size(), 2);
    }

    // Contact reads of one result finish in any order and a later result arrives while they
    // run: each result is still delivered whole, in arrival order, with its own contacts.
    void resultsAreDeliveredInArrivalOrder()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"),
               appointmentDoc(QStringLiteral("walk-in"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Alice")));
        db.put(QStringLiteral("appointments/a2"),
               appointmentDoc(QStringLiteral("walk-in"), at("2025-03-11T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a2")), contactDoc(QStringLiteral("Bob")));
        // Held before anybody listens, so that the reads of the first result are sure to be
        // caught. Walk-ins are used because their contacts are never answered from the cache.
        db.backend->hold(contactPath(QStringLiteral("a1")));
        db.backend->hold(contactPath(QStringLiteral("a2")));

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        // Both reads must be under way before the contact of a2 changes, or the first result could
        // pick up the new name.
        QTRY_COMPARE(db.backend->waitingReads(contactPath(QStringLiteral("a1"))), 1);
        QTRY_COMPARE(db.backend->waitingReads(contactPath(QStringLiteral("a2"))), 1);

        // The second read finishes first and with "Bob". The change to "Bobby" comes after the
        // release and so belongs to the next result.
        db.backend->release(contactPath(QStringLiteral("a2")));
        db.put(contactPath(QStringLiteral("a2")), contactDoc(QStringLiteral("Bobby")));
        AppointmentModel third = AppointmentModel::fromMap(
            QStringLiteral("a3"), appointmentDoc(QStringLiteral("walk-in"), at("2025-03-12T10:00:00Z")));
        third.clientName = QStringLiteral("Carol");
        test::await(DatabaseService(db.database).createAppointment(third));
        // The second result has arrived, but the first still waits for a1's contact.
        QVERIFY(recorder.log.isEmpty());

        // Completes the first result, and the second may follow. Each keeps the contacts of its
        // own reads: "Bob" in the first, "Bobby" in the second.
        db.backend->release(contactPath(QStringLiteral("a1")));
        QTRY_COMPARE(recorder.values.size(), 2);
        QCOMPARE(names(recorder.values.at(0)), QStringLiteral("a2=Bob a1=Alice"));
        QCOMPARE(names(recorder.values.at(1)), QStringLiteral("a3=Carol a2=Bobby a1=Alice"));
        // The log holds errors as well as values, so a size of 2 also rules out an extra delivery
        // or a failure.
        QCOMPARE(recorder.log.size(), 2);
    }

    // Cancels while the contact is still being read. The read finishes afterwards, and its result
    // must go nowhere.
    void cancellingDropsWorkInFlight()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"),
               appointmentDoc(QStringLiteral("walk-in"), at("2025-03-10T10:00:00Z")));
        db.put(contactPath(QStringLiteral("a1")), contactDoc(QStringLiteral("Alice")));
        db.backend->hold(contactPath(QStringLiteral("a1")));

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(db.backend->waitingReads(contactPath(QStringLiteral("a1"))), 1);
        recorder.cancel();
        db.backend->release(contactPath(QStringLiteral("a1")));
        // Another read, awaited to its end, gives the released one time to come through; without
        // it the empty log would prove nothing.
        test::await(db.database.doc(QStringLiteral("appointments/a1")).get());
        QVERIFY(recorder.log.isEmpty());
    }

    // Four appointments around the bounds: March 1st at 00:00 is in, April 1st at 00:00 is out,
    // and one inside March belongs to another salon. That leaves "mid" and "start", in this order
    // because the later time comes first.
    void rangeIsHalfOpenAndNewestFirst()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/start"), appointmentDoc(QStringLiteral("x"), at("2025-03-01T00:00:00Z")));
        db.put(QStringLiteral("appointments/mid"), appointmentDoc(QStringLiteral("x"), at("2025-03-15T09:00:00Z")));
        db.put(QStringLiteral("appointments/end"), appointmentDoc(QStringLiteral("x"), at("2025-04-01T00:00:00Z")));
        ValueMap other = appointmentDoc(QStringLiteral("x"), at("2025-03-15T09:00:00Z"));
        other.insert(QStringLiteral("salonId"), QStringLiteral("salon2"));
        db.put(QStringLiteral("appointments/other"), other);

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        QStringList ids;
        for (const AppointmentModel &a : recorder.values.at(0))
            ids << a.id;
        QCOMPARE(ids, (QStringList{QStringLiteral("mid"), QStringLiteral("start")}));
    }

    void equalTimesKeepTheQueryOrder()
    {
        // Several cycles of the reordering, and ties: the order is the query's own, sorted
        // newest first and stably.
        test::ServiceDatabase db;
        // Eight appointments at four different times: a2 and a5 on the 20th, a7 on the 12th, a0
        // and a4 on the 10th, and a1, a3 and a6 on the 5th. The order of the times is then fixed,
        // and the ties are what the test is about.
        const QStringList times{"2025-03-10T09:00:00Z", "2025-03-05T09:00:00Z", "2025-03-20T09:00:00Z",
                                "2025-03-05T09:00:00Z", "2025-03-10T09:00:00Z", "2025-03-20T09:00:00Z",
                                "2025-03-05T09:00:00Z", "2025-03-12T09:00:00Z"};
        for (qsizetype i = 0; i < times.size(); ++i)
            db.put(QStringLiteral("appointments/a%1").arg(i),
                   appointmentDoc(QStringLiteral("x"), at(times[i].toLatin1().constData())));
        // The same filters as the service's range, run directly, give the order in which the
        // database itself returns the ties.
        const cloud::QuerySnapshot plain = test::await(
            db.database.collection(QStringLiteral("appointments"))
                .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                .where(QStringLiteral("dateTime"), cloud::FilterOp::GreaterOrEqual, Timestamp::fromDateTime(rangeStart))
                .where(QStringLiteral("dateTime"), cloud::FilterOp::Less, Timestamp::fromDateTime(rangeEnd))
                .get());
        QList<cloud::DocumentSnapshot> documents = plain.docs();
        // Comparing b with a sorts the newest first. Equal times compare as false both ways, so
        // the stable sort leaves them in the query's order.
        std::stable_sort(documents.begin(), documents.end(), [](const auto &a, const auto &b) {
            return b.data().value(QStringLiteral("dateTime")).toTimestamp()
                < a.data().value(QStringLiteral("dateTime")).toTimestamp();
        });
        QStringList expected;
        for (const cloud::DocumentSnapshot &document : std::as_const(documents))
            expected << document.id();

        test::Recorder<QList<AppointmentModel>> recorder(march(db));
        QTRY_COMPARE(recorder.values.size(), 1);
        QStringList ids;
        for (const AppointmentModel &a : recorder.values.at(0))
            ids << a.id;
        QCOMPARE(ids, expected);
    }

    void dayRunsTwentyFourHoursInStoredBase_data()
    {
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("listed");
        // Stored times are the salon's wall clock in UTC fields: the day is that of those fields,
        // also on 2025-03-09, the spring-forward day of the computer (New York).
        QTest::newRow("before midnight") << "2025-03-08T23:59:59.999999Z"
                                         << "upcoming" << false;
        QTest::newRow("at midnight") << "2025-03-09T00:00:00Z"
                                     << "upcoming" << true;
        QTest::newRow("evening, after local midnight's UTC day") << "2025-03-09T22:30:00Z"
                                                                 << "upcoming" << true;
        QTest::newRow("last microsecond") << "2025-03-09T23:59:59.999999Z"
                                          << "completed" << true;
        // Bounds taken from New York's midnights would run from 05:00 UTC on the 9th to 04:00 UTC
        // on the 10th, only 23 hours. They would let this row in and drop the one at midnight.
        QTest::newRow("24 hours later") << "2025-03-10T00:00:00Z"
                                        << "upcoming" << false;
        // Lies in the middle of the day, so its status alone keeps it out; the completed row above
        // shows that other finished appointments stay listed.
        QTest::newRow("cancelled") << "2025-03-09T12:00:00Z"
                                   << "cancelled" << false;
    }

    // Each row stores one appointment and asks for March 9th, so the size of the answer says
    // whether that time and status are listed.
    void dayRunsTwentyFourHoursInStoredBase()
    {
        QFETCH(QString, dateTime);
        QFETCH(QString, status);
        QFETCH(bool, listed);
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"),
               appointmentDoc(QStringLiteral("c"), at(qPrintable(dateTime)), status));
        const auto day =
            test::await(DatabaseService(db.database).getSalonAppointmentsForDate(salonId, QDate(2025, 3, 9)));
        QCOMPARE(day.size(), listed ? 1 : 0);
    }

    void createWritesContactOnlyWhenThereIsOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("contactWritten");
        // Neither name nor token: no contact document may be created, not even an empty one.
        QTest::newRow("nothing private") << QString() << QString() << false;
        QTest::newRow("name") << "Lina" << QString() << true;
        // A token is reason enough for a contact, even without a name.
        QTest::newRow("token only") << QString() << "tok" << true;
    }

    void createWritesContactOnlyWhenThereIsOne()
    {
        QFETCH(QString, name);
        QFETCH(QString, token);
        QFETCH(bool, contactWritten);
        test::ServiceDatabase db;
        // Built from the public fields alone, so name and token are unset until the row supplies
        // them. The time has microseconds to show that none are lost on the way to the store.
        AppointmentModel appointment = AppointmentModel::fromMap(
            QStringLiteral("n1"), appointmentDoc(QStringLiteral("walk-in"), at("2025-03-10T10:00:00.123456Z")));
        if (!name.isEmpty())
            appointment.clientName = name;
        if (!token.isEmpty())
            appointment.managementToken = token;
        test::await(DatabaseService(db.database).createAppointment(appointment));

        const auto stored = db.read(QStringLiteral("appointments/n1"));
        QVERIFY(stored.exists());
        // The name must not slip into the public document; its place is the contact.
        QVERIFY(!stored.contains(QStringLiteral("clientName")));
        QCOMPARE(stored.get(QStringLiteral("dateTime")).toTimestamp(), at("2025-03-10T10:00:00.123456Z"));
        const auto contact = db.read(contactPath(QStringLiteral("n1")));
        QCOMPARE(contact.exists(), contactWritten);
        // Compares the whole document, so a field too many fails as well as one too few.
        if (contactWritten)
            QCOMPARE(contact.data(), appointment.toPrivateMap());
    }

    // A booking of several services is one batch: interrupted before the store has it, it
    // leaves nothing; once committed, every appointment is there with its contact.
    void bookingIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("committed") << false;
        QTest::newRow("interrupted") << true;
    }

    void bookingIsAllOrNothing()
    {
        QFETCH(bool, interrupted);
        test::ServiceDatabase db;
        SalonModel salon;
        salon.id = salonId;
        salon.name = QStringLiteral("Salon Nour");
        QList<ValueMap> services;
        for (const char *name : {"Coupe", "Brushing", "Couleur"})
            services.append(
                ValueMap{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("duration"), 30}});
        // Arranged before the booking starts, so that its first commit is the one that fails.
        if (interrupted)
            db.backend->failNextCommit();
        const AppointmentBooking booking{DatabaseService(db.database)};
        // One booking of three services of 30 minutes each, for a client with a name and a phone
        // number, so that each appointment has a contact to write.
        auto writing = booking.createMulti(salon, services, {}, at("2025-03-10T10:00:00Z"),
                                           BookingClient{QStringLiteral("Lina"), QStringLiteral("+212600000009")});
        // The outcome is observed by waiting for the task: the failed commit has to reach the
        // caller as an exception and not be swallowed.
        if (interrupted)
            QVERIFY_THROWS_EXCEPTION(cloud::CloudError, test::await(std::move(writing)));
        else
            test::await(std::move(writing));

        // Reads the whole collection rather than known identifiers, so a part of the booking left
        // behind would be found too.
        const auto stored = test::await(db.database.collection(QStringLiteral("appointments")).get());
        QCOMPARE(stored.size(), interrupted ? 0 : 3);
        for (const cloud::DocumentSnapshot &appointment : stored.docs()) {
            const auto contact = db.read(contactPath(appointment.id()));
            QVERIFY(contact.exists());
            QCOMPARE(contact.get(QStringLiteral("clientPhone")), Value(QStringLiteral("+212600000009")));
        }
        // Three appointments and three contacts make one commit of 6 writes. Several smaller
        // commits would give a longer list, and the interrupted one leaves it empty.
        QCOMPARE(db.backend->commitSizes(), interrupted ? QList<qsizetype>{} : QList<qsizetype>{6});
    }

    // Both calls change single fields of a stored appointment, and the second must leave the
    // status set by the first in place.
    void statusAndAssignmentUpdateOnlyExistingAppointments()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"), appointmentDoc(QStringLiteral("c"), at("2025-03-10T10:00:00Z")));
        const DatabaseService service(db.database);
        test::await(service.updateAppointmentStatus(QStringLiteral("a1"), QStringLiteral("completed")));
        test::await(service.assignAppointment(QStringLiteral("a1"), QStringLiteral("m1"), QStringLiteral("Sara")));
        const auto stored = db.read(QStringLiteral("appointments/a1"));
        QCOMPARE(stored.get(QStringLiteral("status")), Value(QStringLiteral("completed")));
        QCOMPARE(stored.get(QStringLiteral("assignedMemberId")), Value(QStringLiteral("m1")));
        QCOMPARE(stored.get(QStringLiteral("assignedMemberName")), Value(QStringLiteral("Sara")));
        // An appointment that does not exist makes the update fail, so a late change cannot create
        // a record that has nothing but a status.
        QVERIFY_THROWS_EXCEPTION(
            cloud::CloudError,
            test::await(service.updateAppointmentStatus(QStringLiteral("gone"), QStringLiteral("completed"))));
    }

    void decemberRunsToJanuaryFirstAtLocalMidnight_data()
    {
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<bool>("counted");
        // Midnight in New York is 05:00 UTC in winter.
        QTest::newRow("November's last hour") << "2025-12-01T04:59:59.999999Z" << false;
        QTest::newRow("December 1st") << "2025-12-01T05:00:00Z" << true;
        QTest::newRow("New Year's Eve") << "2026-01-01T04:59:59.999999Z" << true;
        QTest::newRow("January 1st") << "2026-01-01T05:00:00Z" << false;
    }

    // Months are bounded by local midnight, unlike the day query, which goes by the UTC fields.
    // Three appointments are stored: the row's own, one without a price and one not yet completed.
    void decemberRunsToJanuaryFirstAtLocalMidnight()
    {
        QFETCH(QString, dateTime);
        QFETCH(bool, counted);
        test::ServiceDatabase db;
        db.put(QStringLiteral("appointments/a1"),
               appointmentDoc(QStringLiteral("c"), at(qPrintable(dateTime)), QStringLiteral("completed")));
        // Completed in mid-December but without a price: it adds one to the count in each row and
        // nothing to the revenue.
        ValueMap noPrice = appointmentDoc(QStringLiteral("c"), at("2025-12-15T10:00:00Z"), QStringLiteral("completed"));
        noPrice.remove(QStringLiteral("price"));
        db.put(QStringLiteral("appointments/free"), noPrice);
        // In the month but still upcoming. Its odd price would stand out in the revenue if the
        // status were ignored.
        ValueMap upcoming = appointmentDoc(QStringLiteral("c"), at("2025-12-15T10:00:00Z"));
        upcoming.insert(QStringLiteral("price"), 999.5);
        db.put(QStringLiteral("appointments/upcoming"), upcoming);

        const DatabaseService service(db.database);
        // Inside the month, the row's appointment makes the count 1 + 1 = 2 and the revenue 150 +
        // 0 = 150. Outside it, the unpriced one is left, with a count of 1 and a revenue of 0.
        QCOMPARE(test::await(service.getMonthlyCompletedCount(salonId, 2025, 12)), counted ? 2 : 1);
        QCOMPARE(test::await(service.getMonthlyRevenue(salonId, 2025, 12)), counted ? 150.0 : 0.0);
    }

    // The text "150" is neither converted nor taken as zero. The whole sum fails, since a total
    // that skipped a record would look right and be too low.
    void revenueFailsOnAPriceThatIsNotANumber()
    {
        test::ServiceDatabase db;
        ValueMap doc = appointmentDoc(QStringLiteral("c"), at("2025-12-15T10:00:00Z"), QStringLiteral("completed"));
        doc.insert(QStringLiteral("price"), QStringLiteral("150"));
        db.put(QStringLiteral("appointments/a1"), doc);
        QVERIFY_THROWS_EXCEPTION(RecordError,
                                 test::await(DatabaseService(db.database).getMonthlyRevenue(salonId, 2025, 12)));
    }

    void clientPhone_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("expected"); // "-" for nothing
        // The WhatsApp number wins over the phone, and the spaces around it are trimmed.
        QTest::newRow("whatsapp first") << "u1" << true << " +212600 "
                                        << "0611"
                                        << "+212600";
        // A number of nothing but spaces counts as missing, so the phone is used, trimmed as well.
        QTest::newRow("blank whatsapp") << "u1" << true << "   "
                                        << " 0611 "
                                        << "0611";
        QTest::newRow("neither") << "u1" << true << ""
                                 << ""
                                 << "-";
        QTest::newRow("no profile") << "u1" << false << ""
                                    << ""
                                    << "-";
        // A profile is stored under this very identifier, so the empty answer shows that it is
        // ignored and not merely absent.
        QTest::newRow("walk-in") << "walk-in" << true << "0600"
                                 << ""
                                 << "-";
        QTest::newRow("no identifier") << "" << false << ""
                                       << ""
                                       << "-";
    }

    void clientPhone()
    {
        QFETCH(QString, clientId);
        QFETCH(bool, hasProfile);
        QFETCH(QString, whatsapp);
        QFETCH(QString, phone);
        QFETCH(QString, expected);
        test::ServiceDatabase db;
        if (hasProfile) {
            ValueMap profile;
            // Empty columns are left out of the profile, so the row "neither" stores a profile
            // without any number.
            if (!whatsapp.isEmpty())
                profile.insert(QStringLiteral("whatsapp"), whatsapp);
            if (!phone.isEmpty())
                profile.insert(QStringLiteral("phone"), phone);
            db.put(QStringLiteral("users/") + (clientId.isEmpty() ? QStringLiteral("x") : clientId), profile);
        }
        const auto result = test::await(DatabaseService(db.database).getClientPhone(clientId));
        QCOMPARE(result.value_or(QStringLiteral("-")), expected);
        // Without an account there is nobody to look up, so the answer must come without a single
        // read.
        if (clientId == QLatin1String("walk-in") || clientId.isEmpty())
            QVERIFY(db.backend->readLog().isEmpty());
    }

    // A number stored as a numeral is not turned into text. The call fails with RecordError
    // instead of reporting that the client has no phone.
    void clientPhoneFailsOnAValueThatIsNotAText()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("users/u9"), ValueMap{{QStringLiteral("whatsapp"), 212600}});
        QVERIFY_THROWS_EXCEPTION(RecordError,
                                 test::await(DatabaseService(db.database).getClientPhone(QStringLiteral("u9"))));
    }

    // Two services ask for the same client while the profile is held back. One read answers both,
    // and its result then serves later calls until the cache is cleared.
    void profileIsReadOncePerClientUntilSignOut()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("users/u1"), ValueMap{{QStringLiteral("phone"), QStringLiteral("0611")}});
        db.backend->hold(QStringLiteral("users/u1"));
        const DatabaseService one(db.database);
        const DatabaseService other(db.database);
        auto first = one.getClientPhone(QStringLiteral("u1"));
        auto second = other.getClientPhone(QStringLiteral("u1"));
        // Both calls are already made here, yet one read is waiting: the second call has joined
        // the first.
        QTRY_COMPARE(db.backend->waitingReads(QStringLiteral("users/u1")), 1);
        db.backend->release(QStringLiteral("users/u1"));
        QCOMPARE(test::await(std::move(first)), std::optional<QString>(QStringLiteral("0611")));
        QCOMPARE(test::await(std::move(second)), std::optional<QString>(QStringLiteral("0611")));

        // The store changes after the read, so the old number in the next answer shows that the
        // profile comes from the cache.
        db.put(QStringLiteral("users/u1"), ValueMap{{QStringLiteral("phone"), QStringLiteral("0622")}});
        QCOMPARE(test::await(one.getClientPhone(QStringLiteral("u1"))), std::optional<QString>(QStringLiteral("0611")));
        QCOMPARE(db.backend->readCount(QStringLiteral("users/u1")), 1);

        // After clearing, the same service object returns the new number, so it keeps no copy of
        // its own.
        DatabaseService::clearUserCache();
        QCOMPARE(test::await(one.getClientPhone(QStringLiteral("u1"))), std::optional<QString>(QStringLiteral("0622")));
    }
};

// Needs no display: the main function creates an application without a GUI, whose event loop still
// drives the streams and the polling checks.
QTEST_GUILESS_MAIN(AppointmentsServiceTest)
#include "appointments_service_test.moc"

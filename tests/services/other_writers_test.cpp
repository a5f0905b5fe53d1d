// The owner's writes while someone else writes the same documents: the clients' application,
// the server, the admin tool. Each case lets the other writer commit between what the page read
// and the owner's action. Runs on both backends (see two_clients.h).

#include "services/two_clients.h"

#include "platform/cloud/field_value.h"
#include "services/database_service.h"
#include "services/order_changed_error.h"
#include "support/await_task.h"

#include <QtTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

const QString kSalonPath = QStringLiteral("salons/s1");
const QString kOrderPath = QStringLiteral("orders/o1");

// The seeding and the later patch both build their "Coupe" entry here, so that service is
// identical in both and only the added one differs.
ValueMap serviceEntry(const QString &name)
{
    return ValueMap{{QStringLiteral("name"), name},
                    {QStringLiteral("category"), QStringLiteral("Coiffure")},
                    {QStringLiteral("duration"), 30},
                    {QStringLiteral("price"), 150}};
}

void put(const cloud::Database &database, const QString &path, const ValueMap &data)
{
    test::await(database.doc(path).set(data));
}

// For changes that must leave the rest of the document in place: an order whose status is patched
// still needs its items and its salon.
void patch(const cloud::Database &database, const QString &path, const ValueMap &fields)
{
    test::await(database.doc(path).update(fields));
}

cloud::DocumentSnapshot read(const cloud::Database &database, const QString &path)
{
    return test::await(database.doc(path).get());
}

// A null salonId leaves the field out altogether instead of storing a null. Stock starts at 10,
// the figure from which all expected stocks below are reckoned.
ValueMap product(const Value &salonId)
{
    ValueMap data{{QStringLiteral("stock"), 10}};
    if (!salonId.isNull())
        data.insert(QStringLiteral("salonId"), salonId);
    return data;
}

ValueMap orderLine(const QString &productId, qint64 quantity)
{
    return ValueMap{{QStringLiteral("productId"), productId},
                    {QStringLiteral("name"), productId},
                    {QStringLiteral("quantity"), quantity}};
}

// Own is the salon's product; theirs belongs to salon s2; loose names no salon.
void putShop(const cloud::Database &database, const QString &status)
{
    put(database, QStringLiteral("products/own"), product(QStringLiteral("s1")));
    put(database, QStringLiteral("products/theirs"), product(QStringLiteral("s2")));
    put(database, QStringLiteral("products/loose"), product(Value()));
    // The quantities 2, 3 and 1 all differ, so a stock that moved wrongly shows by its amount
    // which line moved it.
    put(database, kOrderPath,
        ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                 {QStringLiteral("status"), status},
                 {QStringLiteral("items"),
                  ValueList{orderLine(QStringLiteral("own"), 2), orderLine(QStringLiteral("theirs"), 3),
                            orderLine(QStringLiteral("loose"), 1)}}});
}

// own, theirs, loose
QList<qint64> stocks(const cloud::Database &database)
{
    // The order of the ids is fixed because the tests compare the result with literal lists: {8,
    // 10, 10} means that only the salon's own product went down.
    QList<qint64> result;
    for (const char *id : {"own", "theirs", "loose"})
        result
            << read(database, QStringLiteral("products/") + QLatin1String(id)).get(QStringLiteral("stock")).toInteger();
    return result;
}

QString storedStatus(const cloud::Database &database)
{
    return read(database, kOrderPath).get(QStringLiteral("status")).toString();
}

} // namespace

// In each case clients.other seeds the documents and makes the competing change, while the service
// under test works through clients.page. Results are read back through clients.other, so they show
// what reached the shared store and not just what the page's client holds.
class OtherWritersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void salonSaveKeepsWhatAnotherWriterStored()
    {
        const test::TwoClients clients = test::makeTwoClients();
        put(clients.other, kSalonPath,
            ValueMap{{QStringLiteral("ownerId"), QStringLiteral("owner1")},
                     {QStringLiteral("name"), QStringLiteral("Salon Nour")},
                     {QStringLiteral("createdAt"), cloud::Timestamp::fromMicros(1714557600000000)},
                     {QStringLiteral("description"), QStringLiteral("Coiffure et soins")},
                     {QStringLiteral("services"), ValueList{serviceEntry(QStringLiteral("Coupe"))}},
                     {QStringLiteral("serviceCategories"), ValueList{Value(QStringLiteral("Coiffure"))}},
                     {QStringLiteral("rewardPointsEnabled"), false}});
        // What the page shows.
        const SalonModel shown = SalonModel::fromDocument(read(clients.page, kSalonPath));
        // Proves that the page's copy was read before the second service existed, so the two
        // services found after the save cannot come from that copy.
        QCOMPARE(shown.services.size(), 1);

        // The owners' mobile application adds a service and rewrites the description meanwhile.
        ValueMap added = serviceEntry(QStringLiteral("Brushing"));
        // Replaces the category set by the helper, so the new service agrees with the "Soins"
        // category stored beside it.
        added.insert(QStringLiteral("category"), QStringLiteral("Soins"));
        patch(clients.other, kSalonPath,
              ValueMap{{QStringLiteral("services"), ValueList{serviceEntry(QStringLiteral("Coupe")), added}},
                       {QStringLiteral("serviceCategories"),
                        ValueList{Value(QStringLiteral("Coiffure")), Value(QStringLiteral("Soins"))}},
                       {QStringLiteral("description"), QStringLiteral("Nouvelle description")},
                       {QStringLiteral("rewardPointsEnabled"), true}});

        // The owner's action is passed as a function that changes one field, not as the whole
        // salon the page shows. Saving the shown copy would put back the old description, the
        // single service and the disabled reward points.
        const SalonEdit rename = [](SalonModel &salon) { salon.name = QStringLiteral("Salon Nour II"); };
        const SalonModel saved = test::await(DatabaseService(clients.page).saveSalon(shown.id, rename));

        const cloud::DocumentSnapshot stored = read(clients.other, kSalonPath);
        QCOMPARE(stored.get(QStringLiteral("name")), Value(QStringLiteral("Salon Nour II")));
        QCOMPARE(stored.get(QStringLiteral("description")), Value(QStringLiteral("Nouvelle description")));
        QCOMPARE(stored.get(QStringLiteral("services")).toList().size(), 2);
        QCOMPARE(stored.get(QStringLiteral("serviceCategories")),
                 Value(ValueList{Value(QStringLiteral("Coiffure")), Value(QStringLiteral("Soins"))}));
        QCOMPARE(stored.get(QStringLiteral("rewardPointsEnabled")), Value(true));
        // Nothing the owner did not change was written: no key of the record appeared.
        QVERIFY(!stored.contains(QStringLiteral("loyaltyConfig")));
        QVERIFY(!stored.contains(QStringLiteral("workingHours")));
        // The page goes on from the salon as saved.
        QCOMPARE(saved.description, QStringLiteral("Nouvelle description"));
        // The salon on the page had one service, so a count of 2 means the returned model was
        // built from the stored document.
        QCOMPARE(saved.services.size(), 2);
    }

    void savingAGoneSalonFails()
    {
        // No salon is stored here, though the case above uses the same path. This relies on
        // makeTwoClients giving each case an empty store.
        const test::TwoClients clients = test::makeTwoClients();
        const SalonEdit rename = [](SalonModel &salon) { salon.name = QStringLiteral("Salon"); };
        try {
            test::await(DatabaseService(clients.page).saveSalon(QStringLiteral("s1"), rename));
            // QFAIL leaves the test function at once, so a save that wrongly succeeds does not
            // reach the check below.
            QFAIL("the save must fail");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::NotFound);
        }
        // A failed save must not create the salon either, least of all one that holds only a name.
        QVERIFY(!read(clients.other, kSalonPath).exists());
    }

    void orderActionOnAStatusChangedElsewhereIsRefused_data()
    {
        // "shown" is the status the page displayed, "changedTo" what the other writer stored
        // since, and "action" the status the owner asks for. In every row the action differs from
        // changedTo; when the two are equal the call is not refused, which is the case tested
        // further down.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("changedTo");
        QTest::addColumn<QString>("action");
        QTest::newRow("client cancelled, owner confirms") << "pending"
                                                          << "cancelled"
                                                          << "confirmed";
        QTest::newRow("client cancelled, owner hands over") << "pending"
                                                            << "cancelled"
                                                            << "delivered";
        QTest::newRow("delivered elsewhere, owner cancels") << "confirmed"
                                                            << "delivered"
                                                            << "cancelled";
    }

    void orderActionOnAStatusChangedElsewhereIsRefused()
    {
        QFETCH(QString, shown);
        QFETCH(QString, changedTo);
        QFETCH(QString, action);
        const test::TwoClients clients = test::makeTwoClients();
        putShop(clients.other, shown);
        patch(clients.other, kOrderPath, ValueMap{{QStringLiteral("status"), changedTo}});
        // Taken after the other writer's change, so the comparison at the end covers the owner's
        // action alone. The patch touches only the status, so all three stocks are still 10.
        const QList<qint64> before = stocks(clients.other);
        try {
            // The last argument is the status the page believes in. It no longer matches the
            // stored one, and that mismatch is what must stop the action.
            test::await(DatabaseService(clients.page).updateOrderStatus(QStringLiteral("o1"), action, shown));
            QFAIL("the action must be refused");
        } catch (const OrderChangedError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::FailedPrecondition);
            // The error carries the status found in the store, here changedTo, and not the one the
            // page sent.
            QCOMPARE(error.storedStatus(), changedTo);
        }
        QCOMPARE(storedStatus(clients.other), changedTo);
        QCOMPARE(stocks(clients.other), before);
    }

    void orderAlreadyMovedToTheActionIsLeftAlone()
    {
        const test::TwoClients clients = test::makeTwoClients();
        putShop(clients.other, QStringLiteral("pending"));
        patch(clients.other, kOrderPath, ValueMap{{QStringLiteral("status"), QStringLiteral("cancelled")}});
        // The page still believes in "pending", but the order already has the status asked for, so
        // the call ends without an error.
        test::await(
            DatabaseService(clients.page)
                .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("cancelled"), QStringLiteral("pending")));
        QCOMPARE(storedStatus(clients.other), QStringLiteral("cancelled"));
        // A second cancellation must not give stock back: the own product would then stand at 12.
        QCOMPARE(stocks(clients.other), (QList<qint64>{10, 10, 10}));
    }

    void orderLinesOfAnotherSalonMoveNoStock()
    {
        const test::TwoClients clients = test::makeTwoClients();
        // A client's order of salon s1 names s2's product and one of no salon.
        putShop(clients.other, QStringLiteral("pending"));
        const DatabaseService service(clients.page);
        // Each call names the status the previous one stored, from pending to confirmed to
        // delivered; a step left out or swapped would be refused as changed elsewhere.
        test::await(
            service.updateOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"), QStringLiteral("pending")));
        // Confirming takes the 2 ordered from the own product, 10 - 2 = 8. The lines for 3 and 1
        // take nothing, because their products do not name salon s1.
        QCOMPARE(stocks(clients.other), (QList<qint64>{8, 10, 10}));
        test::await(
            service.updateOrderStatus(QStringLiteral("o1"), QStringLiteral("delivered"), QStringLiteral("confirmed")));
        // All three products are reported as returned, yet only the own one goes back up, 8 + 2 =
        // 10. Giving back every line would leave 13 and 11 for the other two.
        test::await(service.markOrderReturned(
            QStringLiteral("o1"), {QStringLiteral("own"), QStringLiteral("theirs"), QStringLiteral("loose")}));
        QCOMPARE(stocks(clients.other), (QList<qint64>{10, 10, 10}));
        // A returned order has no status of its own; it ends as cancelled.
        QCOMPARE(storedStatus(clients.other), QStringLiteral("cancelled"));
    }

    void cancellingGivesBackOnlyTheSalonsOwnStock()
    {
        const test::TwoClients clients = test::makeTwoClients();
        // The order is seeded as already confirmed, without any stock having been taken for it.
        // Giving back 2 therefore lifts the own product above its starting figure, to 12, while
        // theirs and loose stay at 10.
        putShop(clients.other, QStringLiteral("confirmed"));
        test::await(
            DatabaseService(clients.page)
                .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("cancelled"), QStringLiteral("confirmed")));
        QCOMPARE(stocks(clients.other), (QList<qint64>{12, 10, 10}));
    }
};

// Runs with a core application only: the awaited calls may need an event loop, but no test needs a
// display.
QTEST_GUILESS_MAIN(OtherWritersTest)
#include "other_writers_test.moc"

/*
 * Runs DatabaseService against an in-memory database and checks what its order, promotion, listing
 * and product calls leave stored. The stock tests share one path: putShop seeds three products and
 * one order, a service call is awaited, then stocks and status read the result back. The retry
 * tests hold the read of one product so that a competing write lands in the middle of a
 * transaction. Each test run builds its own database, so none depends on data left by another.
 */
#include "services/service_test_support.h"

#include "models/record_error.h"
#include "platform/cloud/field_value.h"
#include "services/database_service.h"

#include <QtTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using test::at;

namespace {

const QString orderPath = QStringLiteral("orders/o1");

// A null argument leaves its key out of the map altogether, so line(Value(), 5) is an item with a
// quantity but no productId key.
ValueMap line(const Value &productId, const Value &quantity)
{
    ValueMap item{{QStringLiteral("name"), QStringLiteral("Produit")}};
    if (!productId.isNull())
        item.insert(QStringLiteral("productId"), productId);
    if (!quantity.isNull())
        item.insert(QStringLiteral("quantity"), quantity);
    return item;
}

// A twice, B once, C as a real, and lines that move nothing.
ValueList orderLines()
{
    // Adds up to A 2 + 1 = 3, B 1 + 0 = 1 and C 2, since 2.9 is expected to lose its fraction. The
    // line without a product and the one naming "gone", which putShop never stores, must not
    // disturb the others.
    return ValueList{
        line(QStringLiteral("A"), 2),
        line(QStringLiteral("B"), 1),
        line(QStringLiteral("A"), 1),
        line(QStringLiteral("C"), 2.9),
        line(Value(), 5),
        line(QStringLiteral("B"), 0),
        line(QStringLiteral("gone"), 4),
    };
}

// An empty status stores an order without a status field, which is how the "no status to
// confirmed" row gets its starting point.
void putShop(const test::ServiceDatabase &db, const QString &status, const ValueList &lines = orderLines())
{
    // A stock of 10 leaves room to move both ways: the default lines take at most 3 from a
    // product.
    for (const char *product : {"A", "B", "C"})
        db.put(QStringLiteral("products/") + QLatin1String(product),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")}, {QStringLiteral("stock"), 10}});
    ValueMap order{{QStringLiteral("salonId"), QStringLiteral("s1")}, {QStringLiteral("items"), lines}};
    if (!status.isEmpty())
        order.insert(QStringLiteral("status"), status);
    db.put(orderPath, order);
}

// Returns the stored stocks in the fixed order A, B, C, the same order as the expected lists in
// the tests.
QList<qint64> stocks(const test::ServiceDatabase &db)
{
    QList<qint64> result;
    for (const char *product : {"A", "B", "C"})
        result
            << db.read(QStringLiteral("products/") + QLatin1String(product)).get(QStringLiteral("stock")).toInteger();
    return result;
}

QString status(const test::ServiceDatabase &db)
{
    return db.read(orderPath).get(QStringLiteral("status")).toString();
}

} // namespace

class ShopServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusChangeMovesStock_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("stockAfter"); // A, B, C from 10 each
        // Each product's 10 less the totals of orderLines: 10 - 3, 10 - 1 and 10 - 2.
        const QList<qint64> taken{7, 9, 8};
        // The same totals added back: 10 + 3, 10 + 1 and 10 + 2.
        const QList<qint64> given{13, 11, 12};
        // Confirmed and delivered both count as stock already taken, pending and cancelled as not
        // taken. A change inside one of these pairs crosses no boundary and moves nothing.
        const QList<qint64> same{10, 10, 10};
        QTest::newRow("pending to confirmed") << "pending"
                                              << "confirmed" << taken;
        QTest::newRow("pending to delivered") << "pending"
                                              << "delivered" << taken;
        QTest::newRow("cancelled to confirmed") << "cancelled"
                                                << "confirmed" << taken;
        // An order that never had a status behaves like a pending one, so confirming it takes
        // stock.
        QTest::newRow("no status to confirmed") << ""
                                                << "confirmed" << taken;
        QTest::newRow("confirmed to cancelled") << "confirmed"
                                                << "cancelled" << given;
        QTest::newRow("delivered to pending") << "delivered"
                                              << "pending" << given;
        QTest::newRow("confirmed to delivered") << "confirmed"
                                                << "delivered" << same;
        QTest::newRow("pending to cancelled") << "pending"
                                              << "cancelled" << same;
    }

    void statusChangeMovesStock()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, stockAfter);
        test::ServiceDatabase db;
        putShop(db, from);
        // The last argument is the status the caller believes the order has. For an order stored
        // without one, the caller passes pending.
        test::await(
            DatabaseService(db.database)
                .updateOrderStatus(QStringLiteral("o1"), to, from.isEmpty() ? QStringLiteral("pending") : from));
        QCOMPARE(stocks(db), stockAfter);
        QCOMPARE(status(db), to);
        // Moving stock for a product that does not exist must not create its document as a side
        // effect.
        QVERIFY(!db.read(QStringLiteral("products/gone")).exists());
    }

    // The caller says pending while the stored order is already confirmed. The stored status has
    // to decide; going by the argument would take the stock again and leave 7, 9, 8.
    void sameStatusWritesNothing()
    {
        test::ServiceDatabase db;
        putShop(db, QStringLiteral("confirmed"));
        const auto before = db.read(orderPath).updateTime();
        // A second press of the action that was already applied finds nothing to do.
        test::await(
            DatabaseService(db.database)
                .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"), QStringLiteral("pending")));
        // The status would read confirmed with or without a write, so the update time is what
        // tells the two apart.
        QCOMPARE(db.read(orderPath).updateTime(), before);
        QCOMPARE(stocks(db), (QList<qint64>{10, 10, 10}));
        // Changing an order that does not exist has to finish quietly; an exception thrown here
        // would fail the test.
        test::await(
            DatabaseService(db.database)
                .updateOrderStatus(QStringLiteral("missing"), QStringLiteral("confirmed"), QStringLiteral("pending")));
    }

    void malformedLineFailsAndWritesNothing_data()
    {
        // The column holds a plain Value and not a map, because the first row is a line that is
        // not a map at all.
        QTest::addColumn<Value>("badLine");
        QTest::newRow("line not a map") << Value(QStringLiteral("A x2"));
        // The product id is the number 7. Unlike a missing id, which is skipped, an id of the
        // wrong type is an error.
        QTest::newRow("product not a text") << Value(line(7, 1));
        // The text "2" is not converted to a number, even though it looks like one.
        QTest::newRow("quantity not a number") << Value(line(QStringLiteral("B"), QStringLiteral("2")));
    }

    void malformedLineFailsAndWritesNothing()
    {
        QFETCH(Value, badLine);
        test::ServiceDatabase db;
        // The valid line comes first on purpose: if moves were written while the lines are still
        // being checked, A would already be down to 8 when the bad line is reached.
        putShop(db, QStringLiteral("pending"), ValueList{line(QStringLiteral("A"), 2), badLine});
        QVERIFY_THROWS_EXCEPTION(RecordError,
                                 test::await(DatabaseService(db.database)
                                                 .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"),
                                                                    QStringLiteral("pending"))));
        // The failure has to leave both sides untouched, the stocks and the order's own status.
        QCOMPARE(stocks(db), (QList<qint64>{10, 10, 10}));
        QCOMPARE(status(db), QStringLiteral("pending"));
    }

    // Appended to "products/", the id "x/private/y" forms the path of a document in a nested
    // collection. That document is stored with a stock of 10, so a move that followed the slashes
    // would show as 8.
    void lineNamingAnotherCollectionIsSkipped()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("products/x/private/y"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")}, {QStringLiteral("stock"), 10}});
        putShop(db, QStringLiteral("pending"),
                ValueList{line(QStringLiteral("x/private/y"), 2), line(QStringLiteral("A"), 1)});
        test::await(
            DatabaseService(db.database)
                .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"), QStringLiteral("pending")));
        QCOMPARE(db.read(QStringLiteral("products/x/private/y")).get(QStringLiteral("stock")), Value(10));
        // Only the odd line is skipped; the valid one still takes 1 from A, leaving 9.
        QCOMPARE(stocks(db), (QList<qint64>{9, 10, 10}));
    }

    // The return is given product ids without quantities, so the amounts come from the order's
    // lines. A gets back both of its lines, 2 + 1, and C gets 2, while B is not named and stays at
    // 10.
    void returnGivesBackTheReturnedProducts()
    {
        test::ServiceDatabase db;
        putShop(db, QStringLiteral("delivered"));
        test::await(DatabaseService(db.database)
                        .markOrderReturned(QStringLiteral("o1"), {QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(stocks(db), (QList<qint64>{13, 10, 12}));
        const auto order = db.read(orderPath);
        QCOMPARE(order.get(QStringLiteral("status")), Value(QStringLiteral("cancelled")));
        QCOMPARE(order.get(QStringLiteral("returnedItemIds")),
                 Value(ValueList{Value(QStringLiteral("A")), Value(QStringLiteral("C"))}));
        // The exact time is not known to the test, so only the type of the field is checked.
        QCOMPARE(order.get(QStringLiteral("returnedAt")).type(), Value::Type::Timestamp);
    }

    // Another write lands between the transaction's reads and its commit: the commit is
    // refused, the transaction runs again on the new documents, and every move counts once.
    void conflictingWriteRetriesAndCountsOnce_data()
    {
        QTest::addColumn<bool>("sameChangeElsewhere");
        QTest::addColumn<QList<qint64>>("stockAfter");
        // The other order adds 5 before the retry takes 3: 10 + 5 - 3 = 12. Writing back a value
        // worked out from the first read would give 7 and lose the 5.
        QTest::newRow("stock moved by another order") << false << QList<qint64>{12, 9, 8};
        // The other writer has already taken the stock, so the retry finds the order confirmed and
        // moves nothing. Taking it twice would leave A at 4.
        QTest::newRow("same confirmation made elsewhere") << true << QList<qint64>{7, 9, 8};
    }

    void conflictingWriteRetriesAndCountsOnce()
    {
        QFETCH(bool, sameChangeElsewhere);
        QFETCH(QList<qint64>, stockAfter);
        test::ServiceDatabase db;
        putShop(db, QStringLiteral("pending"));
        const QString productA = QStringLiteral("products/A");
        // The hold is set before the call starts, otherwise the read of A could pass before the
        // test is ready to write.
        db.backend->hold(productA);
        QCoro::Task<void> confirming =
            DatabaseService(db.database)
                .updateOrderStatus(QStringLiteral("o1"), QStringLiteral("confirmed"), QStringLiteral("pending"));
        // Runs the event loop until the transaction is parked on its read of A. Patching any
        // sooner could let the first attempt see the new values, and there would be no conflict to
        // retry.
        QTRY_COMPARE(db.backend->waitingReads(productA), 1);
        if (sameChangeElsewhere) {
            // These four patches repeat what the pending confirmation would write itself: 3, 1 and
            // 2 off the stocks, then the new status.
            db.patch(productA, {{QStringLiteral("stock"), cloud::FieldValue::increment(-3)}});
            db.patch(QStringLiteral("products/B"), {{QStringLiteral("stock"), cloud::FieldValue::increment(-1)}});
            db.patch(QStringLiteral("products/C"), {{QStringLiteral("stock"), cloud::FieldValue::increment(-2)}});
            db.patch(orderPath, {{QStringLiteral("status"), QStringLiteral("confirmed")}});
        } else {
            db.patch(productA, {{QStringLiteral("stock"), cloud::FieldValue::increment(5)}});
        }
        // The release has to come before the await, which would otherwise wait for a read that
        // cannot finish.
        db.backend->release(productA);
        test::await(std::move(confirming));
        // Checked before status(), which reads the same order document itself.
        QVERIFY(db.backend->readCount(orderPath) >= 2); // it ran again
        QCOMPARE(stocks(db), stockAfter);
        QCOMPARE(status(db), QStringLiteral("confirmed"));
    }

    // The same race for a return: another write takes 1 from A while the return is waiting, so the
    // end value is 10 - 1 + 3 = 12. B and C are not among the returned ids and keep 10.
    void conflictingWriteDuringReturnRetries()
    {
        test::ServiceDatabase db;
        putShop(db, QStringLiteral("delivered"));
        const QString productA = QStringLiteral("products/A");
        db.backend->hold(productA);
        QCoro::Task<void> returning =
            DatabaseService(db.database).markOrderReturned(QStringLiteral("o1"), {QStringLiteral("A")});
        QTRY_COMPARE(db.backend->waitingReads(productA), 1);
        db.patch(productA, {{QStringLiteral("stock"), cloud::FieldValue::increment(-1)}});
        db.backend->release(productA);
        test::await(std::move(returning));
        QCOMPARE(stocks(db), (QList<qint64>{12, 10, 10}));
        QCOMPARE(status(db), QStringLiteral("cancelled"));
    }

    void returnOfAnOrderNotDeliveredFails_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("stored");
        QTest::newRow("confirmed") << "o1"
                                   << "confirmed";
        // A finished return leaves the order cancelled, so this row keeps a second return from
        // giving the stock back twice.
        QTest::newRow("already returned") << "o1"
                                          << "cancelled";
        // putShop stores only o1, so o2 does not exist. The delivered o1 beside it must stay as it
        // is.
        QTest::newRow("gone") << "o2"
                              << "delivered";
    }

    void returnOfAnOrderNotDeliveredFails()
    {
        QFETCH(QString, orderId);
        QFETCH(QString, stored);
        test::ServiceDatabase db;
        putShop(db, stored);
        // A try block is used here because the error code is checked as well as the type. QFAIL
        // catches the case where nothing is thrown.
        try {
            test::await(DatabaseService(db.database).markOrderReturned(orderId, {QStringLiteral("A")}));
            QFAIL("the return must fail");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::FailedPrecondition);
        }
        QCOMPARE(stocks(db), (QList<qint64>{10, 10, 10}));
        QCOMPARE(status(db), stored);
        // A refused return must not leave its list of ids on the order either.
        QVERIFY(!db.read(orderPath).contains(QStringLiteral("returnedItemIds")));
    }

    void ordersSinceCutOffNewestFirst()
    {
        test::ServiceDatabase db;
        const auto put = [&](const QString &id, const char *createdAt, const QString &salon = QStringLiteral("s1")) {
            db.put(QStringLiteral("orders/") + id,
                   ValueMap{{QStringLiteral("salonId"), salon}, {QStringLiteral("createdAt"), at(createdAt)}});
        };
        // The four orders surround the cut-off: one a millisecond before it, one exactly on it,
        // one after it, and one after it that belongs to another salon.
        put(QStringLiteral("early"), "2025-03-01T09:59:59.999Z");
        put(QStringLiteral("cut"), "2025-03-01T10:00:00Z");
        put(QStringLiteral("late"), "2025-03-05T10:00:00Z");
        put(QStringLiteral("other"), "2025-03-05T10:00:00Z", QStringLiteral("s2"));
        const DatabaseService service(db.database);
        test::Recorder<QList<OrderModel>> since(
            service.getSalonOrders(QStringLiteral("s1"), QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)));
        test::Recorder<QList<OrderModel>> all(service.getSalonOrders(QStringLiteral("s1")));
        // Streams deliver through the event loop, so the test waits for the first list before
        // looking inside it.
        QTRY_COMPARE(since.values.size(), 1);
        QTRY_COMPARE(all.values.size(), 1);
        const auto ids = [](const QList<OrderModel> &orders) {
            QStringList list;
            for (const OrderModel &order : orders)
                list << order.id;
            return list;
        };
        // "cut" is expected in the list, so the limit is inclusive. "late" was stored after it and
        // comes first because it is newer.
        QCOMPARE(ids(since.values.at(0)), (QStringList{QStringLiteral("late"), QStringLiteral("cut")}));
        QCOMPARE(ids(all.values.at(0)),
                 (QStringList{QStringLiteral("late"), QStringLiteral("cut"), QStringLiteral("early")}));
    }

    void smartPromotionSwitchSpansSeveralBatches()
    {
        test::ServiceDatabase db;
        // One document more than a single batch may write, so the switch can't be done in one
        // commit.
        const int generated = cloud::WriteBatch::kMaxWrites + 1;
        // The setup has to respect the batch limit too, so it commits in steps of 250. The
        // std::min trims the last step: a total of 501 would give batches of 250, 250 and 1.
        for (int first = 0; first < generated; first += 250) {
            cloud::WriteBatch batch = db.database.batch();
            for (int i = first; i < std::min(generated, first + 250); ++i)
                batch.set(db.database.doc(QStringLiteral("promotions/ai%1").arg(i)),
                          ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                                   {QStringLiteral("isAiGenerated"), true},
                                   {QStringLiteral("isActive"), true}});
            test::await(batch.commit());
        }
        // Two promotions that must stay on: one has no isAiGenerated field, the other is generated
        // but belongs to salon s2.
        db.put(QStringLiteral("promotions/manual"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")}, {QStringLiteral("isActive"), true}});
        db.put(QStringLiteral("promotions/elsewhere"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s2")},
                        {QStringLiteral("isAiGenerated"), true},
                        {QStringLiteral("isActive"), true}});

        test::await(DatabaseService(db.database).setAiPromotionsActive(QStringLiteral("s1"), false));
        const auto stillActive = test::await(db.database.collection(QStringLiteral("promotions"))
                                                 .where(QStringLiteral("isActive"), cloud::FilterOp::Equal, true)
                                                 .get());
        QStringList ids;
        for (const auto &doc : stillActive.docs())
            ids << doc.id();
        // A generated promotion left out by a later batch would still be active and appear in this
        // list. The comparison also counts on the query returning documents in id order.
        QCOMPARE(ids, (QStringList{QStringLiteral("elsewhere"), QStringLiteral("manual")}));
    }

    void smartPromotionSwitchWithoutAnyWritesNothing()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("promotions/manual"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")}, {QStringLiteral("isActive"), true}});
        // With no generated promotion to switch, the hand-made one must keep its update time as
        // well as its value.
        const auto before = db.read(QStringLiteral("promotions/manual")).updateTime();
        test::await(DatabaseService(db.database).setAiPromotionsActive(QStringLiteral("s1"), false));
        QCOMPARE(db.read(QStringLiteral("promotions/manual")).updateTime(), before);
    }

    // In the inventory, charges and client summaries, the document expected first has the later
    // id, so a list left in id order would fail.
    void listsAreSortedOnTheComputer()
    {
        test::ServiceDatabase db;
        db.put(QStringLiteral("inventory/i1"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("name"), QStringLiteral("shampooing")}});
        db.put(QStringLiteral("inventory/i2"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("name"), QStringLiteral("Vernis")}});
        db.put(QStringLiteral("charges/c1"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("month"), 12},
                        {QStringLiteral("year"), 2025},
                        {QStringLiteral("createdAt"), at("2025-12-01T10:00:00Z")}});
        db.put(QStringLiteral("charges/c2"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("month"), 12},
                        {QStringLiteral("year"), 2025},
                        {QStringLiteral("createdAt"), at("2025-12-03T10:00:00Z")}});
        // Belongs to November, so the query for month 12 must leave it out. It also has no
        // createdAt.
        db.put(QStringLiteral("charges/c3"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("month"), 11},
                        {QStringLiteral("year"), 2025}});
        db.put(QStringLiteral("reviewRewards/r1"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("status"), QStringLiteral("pending")},
                        {QStringLiteral("createdAt"), at("2025-01-01T10:00:00Z")}});
        db.put(QStringLiteral("reviewRewards/r2"),
               ValueMap{{QStringLiteral("salonId"), QStringLiteral("s1")},
                        {QStringLiteral("status"), QStringLiteral("used")},
                        {QStringLiteral("createdAt"), at("2025-01-02T10:00:00Z")}});
        // Client summaries sit under the salon's own path, so they carry no salonId field.
        db.put(QStringLiteral("salons/s1/clientSummaries/a"),
               ValueMap{{QStringLiteral("lastVisit"), at("2025-01-01T10:00:00Z")}});
        db.put(QStringLiteral("salons/s1/clientSummaries/b"),
               ValueMap{{QStringLiteral("lastVisit"), at("2025-02-01T10:00:00Z")}});

        const DatabaseService service(db.database);
        test::Recorder<QList<InventoryModel>> inventory(service.getInventory(QStringLiteral("s1")));
        test::Recorder<QList<ChargeModel>> charges(service.getCharges(QStringLiteral("s1"), 12, 2025));
        test::Recorder<QList<ReviewRewardModel>> rewards(service.getPendingReviewRewards(QStringLiteral("s1")));
        test::Recorder<QList<ClientSummaryModel>> summaries(service.streamClientSummaries(QStringLiteral("s1")));
        // The cut-off equals the last visit of b exactly, so b is kept and a, a month earlier, is
        // dropped.
        test::Recorder<QList<ClientSummaryModel>> recent(
            service.streamClientSummaries(QStringLiteral("s1"), QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC)));
        // Waits for all five streams together, because the checks below index into the first list
        // of each.
        QTRY_VERIFY(!inventory.values.isEmpty() && !charges.values.isEmpty() && !rewards.values.isEmpty()
                    && !summaries.values.isEmpty() && !recent.values.isEmpty());
        // Capitals sort before small letters here: "Vernis" comes ahead of "shampooing", although
        // ignoring case would put it last.
        QCOMPARE(inventory.values.at(0).at(0).name, QStringLiteral("Vernis"));
        QCOMPARE(charges.values.at(0).size(), 2);
        // Both December charges match, and c2 comes first because it was created two days after
        // c1.
        QCOMPARE(charges.values.at(0).at(0).id, QStringLiteral("c2"));
        // r2 is already used, so only the pending r1 remains.
        QCOMPARE(rewards.values.at(0).size(), 1);
        // b has the more recent last visit, so it leads the unfiltered list of two.
        QCOMPARE(summaries.values.at(0).at(0).id, QStringLiteral("b"));
        QCOMPARE(summaries.values.at(0).size(), 2);
        QCOMPARE(recent.values.at(0).size(), 1);
    }

    void productWritesAndMissingUpdates()
    {
        test::ServiceDatabase db;
        const DatabaseService service(db.database);
        ProductModel product;
        product.salonId = QStringLiteral("s1");
        product.name = QStringLiteral("Huile");
        const QString id = test::await(service.addProduct(product));
        test::await(service.updateProduct(id, ValueMap{{QStringLiteral("stock"), 4}}));
        QCOMPARE(db.read(QStringLiteral("products/") + id).get(QStringLiteral("stock")), Value(4));
        test::await(service.deleteProduct(id));
        // Deleting a second time is deliberate: removing a product that is already gone must not
        // throw.
        test::await(service.deleteProduct(id));
        QVERIFY(!db.read(QStringLiteral("products/") + id).exists());
        // An update, unlike a delete, needs an existing document and must fail instead of creating
        // one that holds nothing but a stock.
        QVERIFY_THROWS_EXCEPTION(cloud::CloudError,
                                 test::await(service.updateProduct(id, ValueMap{{QStringLiteral("stock"), 1}})));
        // No promotion p0 was ever stored, so the toggle has to fail in the same way.
        QVERIFY_THROWS_EXCEPTION(cloud::CloudError,
                                 test::await(service.togglePromotionActive(QStringLiteral("p0"), false)));
    }
};

// Runs the tests under a QCoreApplication, which gives the QTRY_ macros their event loop without
// needing a display. The moc include after it is required because the Q_OBJECT class is defined in
// a source file, not a header.
QTEST_GUILESS_MAIN(ShopServiceTest)
#include "shop_service_test.moc"

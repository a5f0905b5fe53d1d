/*
 * Drives the embedded document store through its backend interface, in memory or on a temporary
 * file, and holds its answers against a second reading of the same data. Live snapshots are
 * compared with a fresh query, and repeated queries with QueryMatcher applied to the whole
 * collection. Other tests cover update times, damaged documents, the schema version and
 * transactions. Snapshots arrive through the event loop, so the tests process events or poll
 * before they look at them.
 */
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/query_matcher.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#include "support/await_task.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using cloud::FilterOp;
using cloud::QuerySpec;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using namespace embedded;

// Lets a query be a column of test data, stored by addColumn and read back by QFETCH.
Q_DECLARE_METATYPE(cloud::QuerySpec)

namespace {

// Gives path@microseconds for each document, so two lists are equal only if the same documents
// come in the same order with the same update times. Field values are not compared; a changed
// document shows by its new time.
QStringList versions(const QList<cloud::DocumentData> &documents)
{
    QStringList result;
    for (const cloud::DocumentData &document : documents)
        result << document.path + QLatin1Char('@') + QString::number(document.updateTime.toMicros());
    return result;
}

// Returns Unknown when f does not throw, so a test that expects a certain code also fails if the
// call succeeds. Exceptions of other types pass through to the caller.
cloud::ErrorCode errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const cloud::CloudError &error) {
        return error.code();
    }
    return cloud::ErrorCode::Unknown;
}

} // namespace

class EmbeddedBackendTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However the writes fall, a live query's latest snapshot is what the query reads now.
    void liveResultFollowsRandomWrites_data()
    {
        QTest::addColumn<QuerySpec>("query");
        const QString c = QStringLiteral("slots");
        QTest::newRow("equality and range") << QuerySpec{
            c,
            {{"salonId", FilterOp::Equal, "s1"}, {"at", FilterOp::GreaterOrEqual, 20}, {"at", FilterOp::Less, 60}},
            {},
            {}};
        // Descending by at, cut at three: when one of the three is deleted or moves out, the next
        // document has to come in although the last snapshot did not hold it.
        QTest::newRow("ordered with limit") << QuerySpec{c, {{"salonId", FilterOp::Equal, "s2"}}, {{"at", true}}, 3};
        QTest::newRow("array-contains") << QuerySpec{c, {{"tags", FilterOp::ArrayContains, "vip"}}, {{"at"}}, {}};
        QTest::newRow("not equal") << QuerySpec{c, {{"status", FilterOp::NotEqual, "cancelled"}}, {}, 5};
        QTest::newRow("whole collection") << QuerySpec{c, {}, {}, {}};
    }

    void liveResultFollowsRandomWrites()
    {
        QFETCH(QuerySpec, query);
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(QStringLiteral(":memory:")));
        QList<cloud::DocumentData> latest;
        int emissions = 0;
        // The subscription is declared after the variables its callbacks write to, so it is
        // destroyed before them.
        Subscription subscription = backend->listenQuery(
            query,
            [&](const QList<cloud::DocumentData> &snapshot) {
                latest = snapshot;
                ++emissions;
            },
            [](std::exception_ptr) { QFAIL("the live query failed"); });
        // The first snapshot is awaited before any write, so the loop below tests how the result
        // follows changes, not the first read.
        QTRY_COMPARE(emissions, 1);

        // The fixed seed gives the same writes on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        const QStringList statuses{"upcoming", "completed", "cancelled"};
        for (int step = 0; step < 150; ++step) {
            QList<cloud::Write> writes;
            const int count = 1 + random.bounded(3);
            for (int i = 0; i < count; ++i) {
                // With only 25 paths the steps keep meeting the same documents: they are created,
                // overwritten and deleted again, at times twice in one commit. A delete may also
                // hit a document that does not exist.
                const QString path = QStringLiteral("slots/d%1").arg(random.bounded(25));
                if (random.bounded(6) == 0) {
                    writes.append(cloud::makeDeleteWrite(path));
                } else {
                    ValueList tags;
                    if (random.bounded(2))
                        tags << "vip";
                    // Three salons make the equality rows match some documents and miss others.
                    // The field at is now an integer, now a double, over the same 0 to 79, so
                    // ranges and orders must compare numbers across both types.
                    writes.append(cloud::makeSetWrite(
                        path,
                        ValueMap{
                            {"salonId", QStringLiteral("s%1").arg(random.bounded(3))},
                            {"at", random.bounded(2) ? Value(random.bounded(80)) : Value(double(random.bounded(80)))},
                            {"status", statuses[random.bounded(statuses.size())]},
                            {"tags", tags}}));
                }
            }
            // This document fits the first row's filters, s1 with 30 between 20 and 60, but lies
            // in another collection and so must stay out of the result.
            if (random.bounded(10) == 0)
                writes.append(
                    cloud::makeSetWrite(QStringLiteral("elsewhere/x"), ValueMap{{"salonId", "s1"}, {"at", 30}}));
            test::await(backend->commit(writes));
            // One pass of the event loop has to deliver the snapshot of the commit just made, as
            // the comparison follows at once without polling.
            QCoreApplication::processEvents();
            QCOMPARE(versions(latest), versions(test::await(backend->runQuery(query))));
        }
        // Shows that the result really changed along the way; otherwise the comparisons could all
        // have been of one unchanged list.
        QVERIFY(emissions > 10);
    }

    // On a file, live queries read their first result on a thread of their own and the writes
    // go on meanwhile: a query started in the same turn as a write still ends on what the file
    // holds, as read by the writing connection itself (inside a transaction), whose index
    // entries include the fields that the other thread indexed.
    void liveQueryStartedAmidWritesOnAFile_data() { liveResultFollowsRandomWrites_data(); }

    void liveQueryStartedAmidWritesOnAFile()
    {
        QFETCH(QuerySpec, query);
        QTemporaryDir directory;
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(directory.filePath("store.sqlite")));
        QRandomGenerator random(11);
        for (int step = 0; step < 40; ++step) {
            // The optional tells a snapshot that has not come yet from one that is empty. Each
            // step has its own live query, which ends with the step.
            std::optional<QList<cloud::DocumentData>> latest;
            Subscription subscription = backend->listenQuery(
                query, [&](const QList<cloud::DocumentData> &snapshot) { latest = snapshot; },
                [](std::exception_ptr) { QFAIL("the live query failed"); });
            QList<cloud::Write> writes;
            // The bound is drawn anew on each pass: the first write is certain, and there are at
            // most three, since i = 3 is not below 1 + 2.
            for (int i = 0; i < 1 + random.bounded(3); ++i) {
                ValueList tags;
                if (random.bounded(2))
                    tags << "vip";
                writes.append(cloud::makeSetWrite(QStringLiteral("slots/d%1").arg(random.bounded(25)),
                                                  ValueMap{{"salonId", QStringLiteral("s%1").arg(random.bounded(3))},
                                                           {"at", random.bounded(80)},
                                                           {"status", random.bounded(2) ? "upcoming" : "cancelled"},
                                                           {"tags", tags}}));
            }
            test::await(backend->commit(writes));
            const QStringList inFile = versions(test::await(backend->runQuery(query)));
            // Opened only for the read below and rolled back after it, so that no transaction is
            // open when the next step commits.
            const cloud::Backend::TransactionId transaction = test::await(backend->beginTransaction());
            QCOMPARE(versions(test::await(backend->runQuery(query, transaction))), inFile);
            test::await(backend->rollback(transaction));
            // A snapshot from before the commit may come first, so this polls until the latest one
            // matches.
            QTRY_VERIFY(latest && versions(*latest) == inFile);
        }
    }

    // A write that leaves a document as it was changes nothing: no new update time, no emission.
    void unchangedWriteChangesNothing()
    {
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(QStringLiteral(":memory:")));
        const ValueMap data{{"name", "Lina"}, {"visits", 3}};
        test::await(backend->commit({cloud::makeSetWrite("clients/c1", data)}));
        const auto before = test::await(backend->getDocument("clients/c1"));
        int emissions = 0;
        Subscription subscription = backend->listenDocument("clients/c1", [&](const auto &) { ++emissions; }, {});
        QTRY_COMPARE(emissions, 1);
        test::await(backend->commit({cloud::makeSetWrite("clients/c1", data)}));
        // With its third argument the write keeps the fields it does not name. Since visits is 3
        // already, nothing changes; a plain set would drop name and count as a change.
        test::await(backend->commit({cloud::makeSetWrite("clients/c1", ValueMap{{"visits", 3}}, {true})}));
        // Gives an unwanted emission time to arrive. Polling for 1 would pass at once and prove
        // nothing.
        QTest::qWait(20);
        QCOMPARE(emissions, 1);
        QCOMPARE(test::await(backend->getDocument("clients/c1"))->updateTime, before->updateTime);
        // Key order is part of the document.
        test::await(backend->commit({cloud::makeSetWrite("clients/c1", ValueMap{{"visits", 3}, {"name", "Lina"}})}));
        QTRY_COMPARE(emissions, 2);
    }

    // Commit times only grow, also across a reopening of the file.
    void commitTimesIncreaseAcrossReopen()
    {
        QTemporaryDir directory;
        const QString file = directory.filePath("documents.db");
        cloud::Timestamp last;
        for (int run = 0; run < 2; ++run) {
            const auto backend = EmbeddedBackend::create(SqliteDatabase::open(file));
            for (int i = 0; i < 50; ++i) {
                // n runs from 0 to 49, then from 100 to 149, so every commit changes the document
                // and its final update time must be that of the last commit.
                const cloud::Timestamp time =
                    test::await(backend->commit({cloud::makeSetWrite("counters/c", ValueMap{{"n", run * 100 + i}})}));
                QVERIFY(time > last);
                last = time;
            }
        }
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(file));
        const auto document = test::await(backend->getDocument("counters/c"));
        QCOMPARE(document->fields.value("n").toInteger(), 149);
        QCOMPARE(document->updateTime, last);
    }

    // A damaged stored document fails the reads that meet it; the backend goes on serving the others.
    void damagedDocumentIsDataLoss()
    {
        // The database is kept beside the backend so that the test can change stored rows with
        // plain SQL.
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        const auto backend = EmbeddedBackend::create(database);
        test::await(backend->commit({cloud::makeSetWrite("items/good", ValueMap{{"n", 1}}),
                                     cloud::makeSetWrite("items/bad", ValueMap{{"n", 2}})}));
        // Replaces the stored bytes directly, past the backend's own encoding of values.
        database->prepare("UPDATE documents SET data = x'01ff' WHERE path = 'items/bad'").run();

        QCOMPARE(errorOf([&] { test::await(backend->getDocument("items/bad")); }), cloud::ErrorCode::DataLoss);
        QCOMPARE(errorOf([&] {
                     test::await(backend->runQuery(QuerySpec{"items", {}, {}, {}}));
                 }),
                 cloud::ErrorCode::DataLoss);
        std::exception_ptr failure;
        // A live query reports its failure through the error callback rather than by throwing, so
        // the exception is kept here and rethrown below to read its code.
        Subscription subscription = backend->listenQuery(
            QuerySpec{"items", {}, {}, {}}, [](const auto &) { QFAIL("a snapshot of damaged data"); },
            [&](std::exception_ptr error) { failure = error; });
        QTRY_VERIFY(failure);
        QCOMPARE(errorOf([&] { std::rethrow_exception(failure); }), cloud::ErrorCode::DataLoss);
        QCOMPARE(test::await(backend->getDocument("items/good"))->fields.value("n").toInteger(), 1);
    }

    void newerSchemaIsRefused()
    {
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        // The first creation sets up the tables and the version row that the next statement
        // raises. The same connection must be used again, since an in-memory database belongs to
        // the connection that opened it.
        EmbeddedBackend::create(database);
        database->exec("UPDATE document_meta SET value = 99 WHERE key = 'schema_version'");
        QCOMPARE(errorOf([&] { EmbeddedBackend::create(database); }), cloud::ErrorCode::FailedPrecondition);
    }

    // Queries run again, or alike but for their operands, each keep their own answer, in and
    // out of the most recent ones; a refused query is refused every time.
    void repeatedQueriesKeepTheirAnswers()
    {
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(QStringLiteral(":memory:")));
        QList<cloud::Write> writes;
        for (int i = 0; i < 40; ++i) {
            writes.append(cloud::makeSetWrite(QStringLiteral("slots/d%1").arg(i),
                                              ValueMap{{"salonId", QStringLiteral("s%1").arg(i % 3)},
                                                       {"at", i % 2 ? Value(i) : Value(double(i))},
                                                       {"place", ValueMap{{"room", i % 4}, {"floor", i % 2}}}}));
        }
        test::await(backend->commit(writes));
        const QString c = QStringLiteral("slots");
        // The whole collection is the reference for every comparison below; it stays valid because
        // nothing is written after this read.
        const QList<cloud::DocumentData> all = test::await(backend->runQuery(QuerySpec{c, {}, {}, {}}));
        QList<QuerySpec> queries;
        for (int day = 0; day < 10; ++day) {
            // Ten queries of one shape with different operands: day 2 asks s2 for at from 8 to
            // below 12 and gets d8 and d11. An answer kept by shape alone would return another
            // day's documents.
            queries.append(QuerySpec{c,
                                     {{"salonId", FilterOp::Equal, QStringLiteral("s%1").arg(day % 3)},
                                      {"at", FilterOp::GreaterOrEqual, day * 4},
                                      {"at", FilterOp::Less, day * 4 + 4}},
                                     {},
                                     {}});
        }
        // This query and the next differ only in the operand: 7 finds d7, while 7.5 finds nothing.
        queries.append(QuerySpec{c, {{"at", FilterOp::Equal, 7}}, {}, {}});
        queries.append(QuerySpec{c, {{"at", FilterOp::Equal, 7.5}}, {}, {}});
        // The operands match d1, stored as an integer, and d2, stored as a double. In descending
        // order a limit of 1 gives d2 and a limit of 2 gives both, so the limit must count in
        // telling the queries apart.
        queries.append(QuerySpec{c, {{"at", FilterOp::In, ValueList{1, 2.0}}}, {{"at", true}}, 1});
        queries.append(QuerySpec{c, {{"at", FilterOp::In, ValueList{1, 2.0}}}, {{"at", true}}, 2});
        // The two operands hold the same entries in a different key order; QueryMatcher settles
        // what each should find.
        queries.append(QuerySpec{c, {{"place", FilterOp::Equal, ValueMap{{"room", 1}, {"floor", 1}}}}, {}, {}});
        queries.append(QuerySpec{c, {{"place", FilterOp::Equal, ValueMap{{"floor", 1}, {"room", 1}}}}, {}, {}});
        // The first round asks each query for the first time, and the later ones ask it again
        // after all the others have run.
        for (int round = 0; round < 3; ++round) {
            for (const QuerySpec &query : std::as_const(queries)) {
                QCOMPARE(versions(test::await(backend->runQuery(query))), versions(QueryMatcher(query).apply(all)));
                QCOMPARE(test::await(backend->runCount(query)), qint64(QueryMatcher(query).apply(all).size()));
            }
        }
        // An empty list of operands makes the query invalid, for reading as well as for counting.
        const QuerySpec refused{c, {{"at", FilterOp::In, ValueList{}}}, {}, {}};
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(errorOf([&] { test::await(backend->runQuery(refused)); }), cloud::ErrorCode::InvalidArgument);
            QCOMPARE(errorOf([&] { test::await(backend->runCount(refused)); }), cloud::ErrorCode::InvalidArgument);
        }
    }

    void unknownTransactionIsInvalid()
    {
        const auto backend = EmbeddedBackend::create(SqliteDatabase::open(QStringLiteral(":memory:")));
        QCOMPARE(errorOf([&] { test::await(backend->getDocument("a/b", "nope")); }), cloud::ErrorCode::InvalidArgument);
        const auto transaction = test::await(backend->beginTransaction());
        // An empty commit is valid and still ends the transaction.
        test::await(backend->commit({}, transaction));
        // A finished transaction cannot commit again.
        QCOMPARE(errorOf([&] { test::await(backend->commit({cloud::makeSetWrite("a/b", ValueMap{})}, transaction)); }),
                 cloud::ErrorCode::InvalidArgument);
        // The refused commit must have left nothing behind.
        QVERIFY(!test::await(backend->getDocument("a/b")));
    }
};

// Runs the tests under a QCoreApplication, which gives them an event loop without a GUI.
QTEST_GUILESS_MAIN(EmbeddedBackendTest)
#include "embedded_backend_test.moc"

/*
 * Exercises the document database API end to end against a backend made for tests: reads, writes,
 * queries, batches, transactions and listeners. Before each test, and each row of a data-driven
 * one, a new backend and a Database on it are made, so fixed paths such as things/a start out
 * empty. Tests seed documents through put or a batch, run the call in question, then compare the
 * stored data, the order of results or the error code. Asynchronous calls are awaited on the spot,
 * while listener tests collect emissions in shared recorders and let the event loop run until the
 * expected number has arrived.
 */
#include "cloud/test_backend.h"
#include "cloud/value_printer.h"
#include "support/await_task.h"

#include "platform/cloud/database.h"
#include "platform/cloud/field_value.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace cloud;

namespace {

// The limits of the integer type. The round trip test stores both to see that no digit is lost,
// and the increment table uses them to show that a sum stops at the limit instead of wrapping.
constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();

// The error code name a task fails with, or "ok".
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    // Only CloudError is turned into a code; another exception type passes through and fails the
    // test. The argument is evaluated before this try begins, so an error thrown while a path or
    // query is being built would escape as well. Tests that pass a bad path here therefore also
    // check that the error arrives through the task.
    try {
        test::await(std::move(task));
    } catch (const CloudError &error) {
        return error.codeName();
    }
    return QStringLiteral("ok");
}

// The counterpart for calls that throw on the spot instead of through a task, such as adding to a
// committed batch. A lambda cannot match the task template above, so overload resolution brings it
// here.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CloudError &error) {
        return error.codeName();
    }
    return QStringLiteral("ok");
}

// Keeps the snapshot's own order, so comparing the list checks the sort order of a result along
// with its membership.
QStringList idsOf(const QuerySnapshot &snapshot)
{
    QStringList ids;
    for (const DocumentSnapshot &doc : snapshot.docs())
        ids.append(doc.id());
    return ids;
}

// "id=n" for each document, to see both membership and content of an emission.
QString summaryOf(const QuerySnapshot &snapshot)
{
    // Two documents with n give "a=1 b=2", and one without n appears as its bare id. An empty
    // result gives an empty string, which a recorder still stores as an entry, so an emission with
    // no documents can be told from no emission.
    QStringList parts;
    for (const DocumentSnapshot &doc : snapshot.docs())
        parts.append(doc.contains("n") ? doc.id() + QLatin1Char('=') + describe(doc.get("n")) : doc.id());
    return parts.join(QLatin1Char(' '));
}

// What one listener has delivered, in order of arrival. It is held through a shared pointer
// because the callbacks write to it from the event loop while the test reads it.
struct QueryRecorder
{
    QStringList emissions;
    QStringList errors;
};

// Starts listening and returns the subscription, which the tests keep in a local while they wait.
// Both callbacks hold a share of the recorder, so it lives as long as either of them does.
Subscription record(const Query &query, const std::shared_ptr<QueryRecorder> &recorder)
{
    return query.snapshots().listen(
        [recorder](const QuerySnapshot &snapshot) { recorder->emissions.append(summaryOf(snapshot)); },
        [recorder](std::exception_ptr failure) {
            // The callback receives an opaque exception pointer, and rethrowing is the way to get
            // its type back. A kind other than CloudError is noted as "other", so it shows up in
            // the comparison of errors instead of leaving the callback.
            try {
                std::rethrow_exception(failure);
            } catch (const CloudError &error) {
                recorder->errors.append(error.codeName());
            } catch (...) {
                recorder->errors.append(QStringLiteral("other"));
            }
        });
}

// One-field data; coroutine bodies use it because g++ 12 cannot keep a braced
// {"key", value} pair (a char array) in a coroutine frame.
ValueMap field(const QString &key, const Value &value)
{
    return ValueMap{{key, value}};
}

// Adds one to the counter's n in a transaction that takes a round trip's time, and records how it ended.
QCoro::Task<void> incrementInTransaction(Database database, DocumentReference counter,
                                         std::shared_ptr<QStringList> outcomes)
{
    // The parameters are taken by value so that they are copied into the coroutine frame, since
    // the caller moves on while this still runs. The body is a named local for a similar reason:
    // its captured counter stays in this frame until the transaction has ended.
    const std::function<QCoro::Task<void>(Transaction &)> body =
        [counter](Transaction &transaction) -> QCoro::Task<void> {
        const DocumentSnapshot snapshot = co_await transaction.get(counter);
        // This pause lies between the read and the commit. It is longer than the 5 ms between the
        // writes of transactionsOutlastABurstOfWrites, so during the burst another write is likely
        // to land inside it and cause a conflict.
        const std::chrono::milliseconds roundTrip(20);
        co_await QCoro::sleepFor(roundTrip);
        // The new value comes from this attempt's own read, so a rerun has to read again. Writing
        // a sum based on a stale read would lose an update.
        transaction.update(counter, field("n", snapshot.get("n").toInteger() + 1));
    };
    QString outcome = QStringLiteral("ok");
    // The outcome is appended once, after success and after a CloudError alike, since the waiting
    // test counts entries. An exception of another type would skip the append, and that test would
    // run into its timeout.
    try {
        QCoro::Task<void> run = database.runTransaction<void>(body);
        co_await std::move(run);
    } catch (const CloudError &error) {
        outcome = error.codeName();
    }
    outcomes->append(outcome);
}

// Builds the value exactly as given. Some rows pass nanoseconds outside the valid range, such as
// -1 or a billion, to see the write refuse them.
Value timestamp(qint64 seconds, qint32 nanos = 0)
{
    return Value(Timestamp{seconds, nanos});
}

// NaN differs from itself under the built-in comparison, so tests that compare values holding it
// also rely on Value comparing NaN as equal to NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kYearOneSeconds = -62135596800; // 0001-01-01T00:00:00Z
constexpr qint64 kYear9999EndSeconds = 253402300799; // 9999-12-31T23:59:59Z

// count maps, one inside the other, each under the key "m", around leaf.
Value nestedMaps(int count, const Value &leaf)
{
    Value value = leaf;
    // Wraps from the inside out: a count of 2 around 1 gives {m: {m: 1}}, and a count of 0 returns
    // the leaf as it is. Stored under a field of its own, the result makes a path one name longer
    // than count.
    for (int i = 0; i < count; ++i)
        value = ValueMap{{"m", value}};
    return value;
}

// A field path of count names "m".
QString deepPath(int count)
{
    // A count of 3 gives "m.m.m". The tests use 20 and 21 to stand on both sides of the limit on
    // names in a path.
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("m"));
    return names.join(QLatin1Char('.'));
}

// Both ends are included: numbers(1, 6) has six elements, and it shares 4, 5 and 6 with numbers(4,
// 9).
ValueList numbers(int from, int to)
{
    ValueList list;
    for (int i = from; i <= to; ++i)
        list.append(i);
    return list;
}

} // namespace

// Makes the filter types known to Qt's meta-type system, so that test tables can carry them as
// columns. The macro specializes a template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(FilterOp)
Q_DECLARE_METATYPE(QList<cloud::FieldFilter>)

class CloudApiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these two slots by name and runs them around each test function, and around
    // each row when the function has a table.
    void init();
    void cleanup();

    void getMissingDocument();
    void roundTripKeepsTypesOrderAndMicros();
    void setReplacesWholeDocument();
    void mergeMergesMapsAndReplacesLists();
    void updateDottedPaths();
    // A slot whose name ends in _data fills the table for the slot of the same name without that
    // ending. The two have to be renamed together, and the column names and types have to match
    // what the test fetches.
    void updatePathsRefuseReservedCharacters_data();
    void updatePathsRefuseReservedCharacters();
    void updateMissingDocumentFails();
    void removeMissingDocumentSucceeds();
    void addGeneratesIdentifiers();
    void badPathsFail();
    void defaultInstance();

    void queryFilters_data();
    void queryFilters();
    void nanMatchesNoRangeFilter();
    void nullAndNaNInFilters_data();
    void nullAndNaNInFilters();
    void refusedQueries_data();
    void refusedQueries();
    void orderBy_data();
    void orderBy();
    void inequalityImpliesOrder();
    void limitAndCount();
    void nestedFieldPaths();
    void badQueriesFail();

    void serverTimestampIsOneMillisecondPerCommit();
    void increment_data();
    void increment();
    void arrayTransforms_data();
    void arrayTransforms();

    void refusedWrites_data();
    void refusedWrites();
    void limitsHoldForTheWrittenDocument();
    void timestampsAreStoredToTheMicrosecond();
    void deleteThenUpdateInOneCommitFails();
    void hugeInputIsRefusedWithAShortMessage();

    void batchOf500Commits();
    void batchOf501WritesNothing();
    void batchWithFailingWriteWritesNothing();
    void batchCommitsOnce();

    void transactionRerunsOnConflict();
    void transactionGivesUpAfterFiveAttempts();
    void transactionsOutlastABurstOfWrites();
    void transactionReadAfterWriteFails();
    void transactionBodyFailureWritesNothing();
    void transactionWithoutResult();

    void listenerFirstSnapshotIsAsynchronous();
    void listenerEmitsEachCommitInOrder();
    void listenerBatchIsOneEmission();
    void listenerIgnoresOtherCollections();
    void listenerIgnoresChangesOutsideTheLimit();
    void listenerStopsWhenCancelled();
    void documentListenerSeesDelete();
    void listenerReportsBadQuery();

private:
    // Valid between init and cleanup, when the optional holds a value.
    Database &db() { return *m_db; }
    // Replaces the whole document and waits for the write to finish, so a read that follows sees
    // it. A refused write throws out of the test, so this is meant for data expected to be
    // accepted.
    void put(const QString &path, const ValueMap &data) { test::await(db().doc(path).set(data)); }
    // Succeeds for a missing document too; the caller has to ask the snapshot whether the document
    // exists.
    DocumentSnapshot read(const QString &path) { return test::await(db().doc(path).get()); }
    void seedItems();
    void seedPeople();

    // Kept beside the Database because defaultInstance hands the same backend to the process-wide
    // default.
    std::shared_ptr<Backend> m_backend;
    // Optional because the Database is built from a backend, which does not exist until init has
    // run.
    std::optional<Database> m_db;
};

void CloudApiTest::init()
{
    // A new backend for each run is what lets tests reuse paths and check exact counts. In
    // refusedWrites, for example, a collection holding documents of an earlier row would break the
    // expected count of 0 or 1.
    m_backend = makeTestBackend();
    m_db.emplace(m_backend);
}

void CloudApiTest::cleanup()
{
    // Taken down in the reverse order of init: the Database that uses the backend goes first.
    m_db.reset();
    m_backend.reset();
}

void CloudApiTest::getMissingDocument()
{
    // Reading a missing document is not an error. The snapshot still knows its id and path, has no
    // data, and gives null for whatever field is asked of it.
    const DocumentSnapshot snapshot = read("salons/nowhere");
    QVERIFY(!snapshot.exists());
    QCOMPARE(snapshot.id(), QStringLiteral("nowhere"));
    QCOMPARE(snapshot.path(), QStringLiteral("salons/nowhere"));
    QVERIFY(snapshot.data().isEmpty());
    QVERIFY(snapshot.get("anything").isNull());
}

void CloudApiTest::roundTripKeepsTypesOrderAndMicros()
{
    // The keys are deliberately not in alphabetical order, here and in the inner map, so storage
    // that sorted them would be noticed below.
    const ValueMap nested{{"zulu", 1}, {"alpha", ValueMap{{"y", true}, {"b", Value()}}}, {"mike", "m"}};
    // One document with a value of each kind and the awkward cases among them. The timestamps have
    // whole microseconds, so storage leaves them unchanged. The one before the epoch counts its
    // nanoseconds forward from second -1: -1 s plus 999,999 µs is one microsecond before zero. The
    // text mixes characters of one, two and four UTF-8 bytes.
    const ValueMap data{
        {"zeta", "last letter first"},
        {"alpha", nested},
        {"integer", qint64(2)},
        {"real", 2.0},
        {"negativeZero", -0.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"max", Int64Max},
        {"min", Int64Min},
        {"micros", timestamp(1797327000, 123456000)},
        {"beforeEpoch", timestamp(-1, 999999000)},
        {"text", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
        {"empty", ""},
        {"bytes", Value::bytes(QByteArray("\x00\xFF\x7F", 3))},
        {"ref", Value::reference("salons/abc")},
        {"geo", GeoPoint{33.97, -6.85}},
        {"list", ValueList{1, "two", 3.5, ValueMap{{"k", "v"}}, Value()}},
        {"emptyList", ValueList{}},
        {"emptyMap", ValueMap{}},
        {"null", Value()},
        {"flag", false},
    };
    put("things/all", data);
    const DocumentSnapshot snapshot = read("things/all");
    QVERIFY(snapshot.exists());
    QCOMPARE(snapshot.data(), data);
    // Order is checked separately, as lists of keys, at the top level and in both nested maps.
    QCOMPARE(snapshot.data().keys(), data.keys());
    QCOMPARE(snapshot.get("alpha").toMap().keys(), nested.keys());
    QCOMPARE(snapshot.get("alpha.alpha").toMap().keys(), QStringList({"y", "b"}));
    // Type is checked besides value: 2.0 has to come back as a double and 2 as an integer,
    // although the two match each other in queries.
    QCOMPARE(snapshot.get("real").type(), Value::Type::Double);
    QCOMPARE(snapshot.get("integer").type(), Value::Type::Integer);
    // Negative zero compares equal to zero, so the sign bit is the way to see whether the sign
    // survived.
    QVERIFY(std::signbit(snapshot.get("negativeZero").toDouble()));
    // 1,797,327,000 seconds and 123,456 microseconds make 1,797,327,000,123,456 microseconds in
    // all.
    QCOMPARE(snapshot.get("micros").toTimestamp().toMicros(), qint64(1797327000123456));
    // A stored null and an absent field both read as null through get, so contains has to tell
    // them apart.
    QVERIFY(snapshot.contains("null"));
    QVERIFY(!snapshot.contains("missing"));
    QVERIFY(snapshot.createTime() > Timestamp{});
    // After a single write both times are those of that write; setReplacesWholeDocument shows them
    // drifting apart.
    QCOMPARE(snapshot.createTime(), snapshot.updateTime());
}

void CloudApiTest::setReplacesWholeDocument()
{
    // A set without the merge option keeps nothing of what was there: a and b are gone after the
    // second call. The document is still the same one, so its creation time stays behind its
    // update time.
    put("things/a", {{"a", 1}, {"b", 2}});
    put("things/a", {{"c", 3}});
    const DocumentSnapshot snapshot = read("things/a");
    QCOMPARE(snapshot.data(), (ValueMap{{"c", 3}}));
    QVERIFY(snapshot.updateTime() > snapshot.createTime());
}

void CloudApiTest::mergeMergesMapsAndReplacesLists()
{
    // Seeds one field for each rule of merging: one left alone, a map with a nested map, a list,
    // and a field to be deleted.
    put("things/a",
        {{"a", 1},
         {"m", ValueMap{{"x", 1}, {"y", 2}, {"deep", ValueMap{{"p", 1}}}}},
         {"l", ValueList{1, 2, 3}},
         {"gone", 1}});
    // Maps are merged name by name at each depth, so m keeps x, changes y to 3 and gains z, while
    // deep ends up with both p and q. A list is a single value and [9] replaces [1, 2, 3]. Null is
    // stored as a value; it takes the delete marker to remove a field.
    test::await(db().doc("things/a")
                    .set({{"m", ValueMap{{"y", 3}, {"z", 4}, {"deep", ValueMap{{"q", 2}}}}},
                          {"l", ValueList{9}},
                          {"n", Value()},
                          {"gone", FieldValue::deleteField()}},
                         SetOptions{true}));
    const DocumentSnapshot snapshot = read("things/a");
    QCOMPARE(snapshot.data(),
             (ValueMap{{"a", 1},
                       {"m", ValueMap{{"x", 1}, {"y", 3}, {"deep", ValueMap{{"p", 1}, {"q", 2}}}, {"z", 4}}},
                       {"l", ValueList{9}},
                       {"n", Value()}}));
    // Confirms that the null was stored and did not remove the field.
    QVERIFY(snapshot.contains("n"));

    // A merge creates a missing document.
    test::await(db().doc("things/new").set({{"m", ValueMap{{"k", 1}}}}, SetOptions{true}));
    QCOMPARE(read("things/new").data(), (ValueMap{{"m", ValueMap{{"k", 1}}}}));
}

void CloudApiTest::updateDottedPaths()
{
    // An update touches just the paths it names. Changing m.y leaves m.x, and m.new.deep creates
    // the map in between. A plain name replaces its whole value, so replace loses old. Backquotes
    // make the dot part of one field name instead of a step into a map.
    put("things/a",
        {{"m", ValueMap{{"x", 1}, {"y", 2}}}, {"keep", true}, {"drop", 1}, {"replace", ValueMap{{"old", 1}}}});
    test::await(db().doc("things/a")
                    .update({{"m.y", 5},
                             {"m.new.deep", "d"},
                             {"drop", FieldValue::deleteField()},
                             {"replace", ValueMap{{"fresh", 2}}},
                             {"`dotted.key`", 7}}));
    QCOMPARE(read("things/a").data(),
             (ValueMap{{"m", ValueMap{{"x", 1}, {"y", 5}, {"new", ValueMap{{"deep", "d"}}}}},
                       {"keep", true},
                       {"replace", ValueMap{{"fresh", 2}}},
                       {"dotted.key", 7}}));
}

void CloudApiTest::updatePathsRefuseReservedCharacters_data()
{
    // Columns are the path to update, the expected code and the whole document afterwards. For a
    // refused path the last equals the starting document, so a partly applied update would be
    // noticed.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<ValueMap>("after");
    const QString invalid = QStringLiteral("invalid-argument");
    // Has to match the document that the test itself writes before the update.
    const ValueMap before{{"a~b", 1}, {"m", ValueMap{}}};
    QTest::newRow("~") << "a~b" << invalid << before;
    QTest::newRow("*") << "a*" << invalid << before;
    QTest::newRow("/") << "a/b" << invalid << before;
    // An opening bracket alone, and below a closing one alone, so that each is refused on its own
    // account and not for being part of a pair.
    QTest::newRow("[") << "a[0" << invalid << before;
    QTest::newRow("]") << "m.b]" << invalid << before;
    // Quoting covers one name only: the second name here stands outside the quotes, so its
    // reserved character is still refused.
    QTest::newRow("beside a quoted name") << "`x.y`.a~b" << invalid << before;
    // In quotes the same character is plain text, and the update reaches the existing field,
    // changing its 1 to 2.
    QTest::newRow("quoted") << "`a~b`"
                            << "ok" << ValueMap{{"a~b", 2}, {"m", ValueMap{}}};
    QTest::newRow("quoted, nested") << "m.`*/[]`"
                                    << "ok" << ValueMap{{"a~b", 1}, {"m", ValueMap{{"*/[]", 2}}}};
}

// The dotted keys of an update are paths, unlike those of a set: their string form keeps a few
// characters for itself.
void CloudApiTest::updatePathsRefuseReservedCharacters()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(ValueMap, after);
    put("things/a", {{"a~b", 1}, {"m", ValueMap{}}});
    QCOMPARE(failureOf(db().doc("things/a").update({{path, 2}})), expected);
    QCOMPARE(read("things/a").data(), after);
}

void CloudApiTest::updateMissingDocumentFails()
{
    // Unlike a merge, an update needs an existing document: it fails and leaves nothing behind.
    QCOMPARE(failureOf(db().doc("things/missing").update({{"a", 1}})), QStringLiteral("not-found"));
    QVERIFY(!read("things/missing").exists());
}

void CloudApiTest::removeMissingDocumentSucceeds()
{
    // Removal asks for the end state and not for a change, so a document that was never there is
    // no error.
    QCOMPARE(failureOf(db().doc("things/missing").remove()), QStringLiteral("ok"));
    put("things/a", {{"a", 1}});
    test::await(db().doc("things/a").remove());
    QVERIFY(!read("things/a").exists());
}

void CloudApiTest::addGeneratesIdentifiers()
{
    // The team members sit below a salon that was never written, which shows that a sub-collection
    // does not need its parent document to exist. Adding returns a reference with a generated id
    // of 20 characters.
    const DocumentReference first = test::await(db().collection("salons/s1/teamMembers").add({{"name", "Amal"}}));
    const DocumentReference second = test::await(db().collection("salons/s1/teamMembers").add({{"name", "Yasmine"}}));
    QCOMPARE(first.id().size(), 20);
    QVERIFY(first.id() != second.id());
    QCOMPARE(first.path(), QStringLiteral("salons/s1/teamMembers/") + first.id());
    QCOMPARE(first.parent().path(), QStringLiteral("salons/s1/teamMembers"));
    QCOMPARE(read(first.path()).get("name"), Value("Amal"));
    QCOMPARE(test::await(db().collection("salons/s1/teamMembers").count()), qint64(2));
}

void CloudApiTest::badPathsFail()
{
    // A document path has an even number of names and a collection path an odd number, none of
    // them empty. So "salons" is no document and "salons/a" is no collection. The list checks that
    // reads, writes, adds and counts alike report this through their task.
    const QString invalid = QStringLiteral("invalid-argument");
    QCOMPARE(failureOf(db().doc("salons").get()), invalid);
    QCOMPARE(failureOf(db().doc("salons/a/teamMembers").set({{"a", 1}})), invalid);
    QCOMPARE(failureOf(db().doc("salons//a").update({{"a", 1}})), invalid);
    QCOMPARE(failureOf(db().doc("").remove()), invalid);
    QCOMPARE(failureOf(db().collection("salons/a").get()), invalid);
    QCOMPARE(failureOf(db().collection("salons/a").count()), invalid);
    QCOMPARE(failureOf(db().collection("salons/a").add({{"a", 1}})), invalid);
    // A collection name may not bring a slash of its own: below salons/a, "x/y" would lead to a
    // path of four names, which is a document's.
    QCOMPARE(failureOf(db().doc("salons/a").collection("x/y").get()), invalid);
    // The path is valid from here on and the data is at fault: a server timestamp marker inside a
    // list, then an update that names no field.
    QCOMPARE(failureOf(db().doc("salons/a").set({{"l", ValueList{FieldValue::serverTimestamp()}}})), invalid);
    QCOMPARE(failureOf(db().doc("salons/a").update({})), invalid);
    // None of the refused writes above, the add included, left a document behind.
    QCOMPARE(test::await(db().collection("salons").count()), qint64(0));
}

void CloudApiTest::defaultInstance()
{
    // The default backend is state of the whole process, which init and cleanup do not touch. It
    // is cleared first so that the test does not depend on what ran before it, and cleared again
    // at the end so that the backend of this test does not stay on as the default.
    Database::setDefaultBackend(nullptr);
    QVERIFY(!Database::hasDefaultBackend());
    // Asking for the instance throws at once, so it is wrapped in a lambda for the overload that
    // takes a function.
    QCOMPARE(failureOf([] { Database::instance(); }), QStringLiteral("failed-precondition"));
    Database::setDefaultBackend(m_backend);
    QVERIFY(Database::hasDefaultBackend());
    put("things/a", {{"a", 1}});
    QCOMPARE(test::await(Database::instance().doc("things/a").get()).get("a"), Value(1));
    Database::setDefaultBackend(nullptr);
}

void CloudApiTest::seedItems()
{
    // Values of many types under the same field v, so the filters can show which types they
    // compare. The ids decide ties: a and j hold 1 and 1.0 and so stay in that order. A null in e
    // and the missing v in g are different cases, and the filter tables tell them apart.
    const QList<std::pair<QString, Value>> values{
        {"a", 1},
        {"b", 2.5},
        {"c", 3},
        {"d", "x"},
        {"e", Value()},
        {"f", ValueList{1, "x"}},
        {"h", true},
        {"j", 1.0},
        {"k", timestamp(1797327000, 1000)},
        {"l", ValueMap{{"m", 1}}},
        {"n", ValueList{"y"}},
        {"o", "X"},
    };
    // One commit for the whole seed. The extra field w gives each document something besides v.
    WriteBatch batch = db().batch();
    for (const auto &[id, value] : values)
        batch.set(db().doc("items/" + id), {{"v", value}, {"w", 0}});
    batch.set(db().doc("items/g"), {{"w", 0}}); // lacks v
    test::await(batch.commit());
}

void CloudApiTest::queryFilters_data()
{
    // The expected ids are in result order. Equality, in and the array filters give path order,
    // while range filters, != and not-in sort by the field first and by path among equals.
    QTest::addColumn<FilterOp>("op");
    QTest::addColumn<Value>("operand");
    QTest::addColumn<QStringList>("expected");

    // Numbers are compared by value across the two types, so both 1 and 1.0 match whichever type
    // the operand has.
    QTest::newRow("== int matches int and double") << FilterOp::Equal << Value(1) << QStringList{"a", "j"};
    QTest::newRow("== double matches int and double") << FilterOp::Equal << Value(1.0) << QStringList{"a", "j"};
    QTest::newRow("== string is case sensitive") << FilterOp::Equal << Value("x") << QStringList{"d"};
    QTest::newRow("== null finds the nulls") << FilterOp::Equal << Value() << QStringList{"e"};
    QTest::newRow("== list") << FilterOp::Equal << Value(ValueList{1, "x"}) << QStringList{"f"};
    // The same holds inside a map: {m: 1} matches {m: 1.0}.
    QTest::newRow("== map") << FilterOp::Equal << Value(ValueMap{{"m", 1.0}}) << QStringList{"l"};
    QTest::newRow("== timestamp to the microsecond")
        << FilterOp::Equal << timestamp(1797327000, 1000) << QStringList{"k"};
    QTest::newRow("== other microsecond") << FilterOp::Equal << timestamp(1797327000, 2000) << QStringList{};
    // The result shows the order across types: boolean, number, timestamp, string, list, map. Left
    // out are a and j, which equal 1, e for its null and g for its missing field.
    QTest::newRow("!= skips nulls and missing, orders by the field")
        << FilterOp::NotEqual << Value(1) << QStringList{"h", "b", "c", "k", "o", "d", "f", "n", "l"};
    QTest::newRow("!= null") << FilterOp::NotEqual << Value()
                             << QStringList{"h", "a", "j", "b", "c", "k", "o", "d", "f", "n", "l"};
    // A range filter stays within the type of its operand. Strings and lists sort after numbers,
    // yet "less than" and "greater than" a number return neither.
    QTest::newRow("< number: numbers only") << FilterOp::Less << Value(3) << QStringList{"a", "j", "b"};
    QTest::newRow("<= number") << FilterOp::LessOrEqual << Value(3.0) << QStringList{"a", "j", "b", "c"};
    QTest::newRow("> number: no strings or timestamps") << FilterOp::Greater << Value(1) << QStringList{"b", "c"};
    QTest::newRow(">= number") << FilterOp::GreaterOrEqual << Value(1) << QStringList{"a", "j", "b", "c"};
    // Strings compare by bytes, where capitals come before small letters: "W" < "X" < "x". Both
    // stored strings therefore follow "W", and in the next row "X" is the one that precedes "a".
    QTest::newRow("> string: strings only") << FilterOp::Greater << Value("W") << QStringList{"o", "d"};
    QTest::newRow("< string by bytes") << FilterOp::Less << Value("a") << QStringList{"o"};
    QTest::newRow("<= true: booleans only") << FilterOp::LessOrEqual << Value(true) << QStringList{"h"};
    QTest::newRow(">= timestamp") << FilterOp::GreaterOrEqual << timestamp(0) << QStringList{"k"};
    QTest::newRow("> timestamp by microseconds") << FilterOp::Greater << timestamp(1797327000, 999) << QStringList{"k"};
    // Lists compare element by element. [1, "x"] begins with a number, which sorts before the
    // string "a", while ["y"] comes after it.
    QTest::newRow("< list") << FilterOp::Less << Value(ValueList{"a"}) << QStringList{"f"};
    QTest::newRow("array-contains") << FilterOp::ArrayContains << Value("x") << QStringList{"f"};
    QTest::newRow("array-contains a double") << FilterOp::ArrayContains << Value(1.0) << QStringList{"f"};
    // Document c holds the number 3 itself, but this filter looks inside lists and does not treat
    // a single value as a list of one.
    QTest::newRow("array-contains ignores non-lists") << FilterOp::ArrayContains << Value(3) << QStringList{};
    QTest::newRow("array-contains-any") << FilterOp::ArrayContainsAny << Value(ValueList{"y", 1})
                                        << QStringList{"f", "n"};
    // The order follows the paths and not the operand's list, and a value without a match, like
    // 99, adds nothing.
    QTest::newRow("in") << FilterOp::In << Value(ValueList{1, "x", 99}) << QStringList{"a", "d", "j"};
    // An element of the operand can itself be a list, which is then compared with the whole field.
    QTest::newRow("in a list value") << FilterOp::In << Value(ValueList{ValueList{1, "x"}}) << QStringList{"f"};
    QTest::newRow("not-in skips nulls and missing, orders by the field")
        << FilterOp::NotIn << Value(ValueList{1, "x"}) << QStringList{"h", "b", "c", "k", "o", "f", "n", "l"};
}

void CloudApiTest::queryFilters()
{
    QFETCH(FilterOp, op);
    QFETCH(Value, operand);
    QFETCH(QStringList, expected);
    seedItems();
    const Query query = db().collection("items").where("v", op, operand);
    QCOMPARE(idsOf(test::await(query.get())), expected);
    // The count has to agree with the documents returned for the same query, so both ways of
    // evaluating a filter are held to one answer.
    QCOMPARE(test::await(query.count()), qint64(expected.size()));
}

void CloudApiTest::nanMatchesNoRangeFilter()
{
    // Sorting puts NaN ahead of the other numbers, negative infinity included, but a range filter
    // must not return it for being smaller. It is found by the equality test alone of the two
    // filters used here.
    put("numbers/nan", {{"v", std::numeric_limits<double>::quiet_NaN()}});
    put("numbers/one", {{"v", 1}});
    put("numbers/minus", {{"v", -std::numeric_limits<double>::infinity()}});
    const CollectionReference numbers = db().collection("numbers");
    QCOMPARE(idsOf(test::await(numbers.where("v", FilterOp::Less, Value(10)).get())), QStringList({"minus", "one"}));
    QCOMPARE(
        idsOf(test::await(numbers.where("v", FilterOp::Equal, Value(std::numeric_limits<double>::quiet_NaN())).get())),
        QStringList({"nan"}));
    QCOMPARE(idsOf(test::await(numbers.orderBy("v").get())), QStringList({"nan", "minus", "one"}));
}

void CloudApiTest::nullAndNaNInFilters_data()
{
    // The field is a column here, unlike in queryFilters_data, so that some rows can look at v.a
    // inside the maps.
    QTest::addColumn<QString>("field");
    QTest::addColumn<FilterOp>("op");
    QTest::addColumn<Value>("operand");
    QTest::addColumn<QStringList>("expected");

    // Google's emulator's answers, in its order (an inequality orders by the field).
    const QStringList notNull{"bool",    "nan",   "dbl1",      "int1",       "str",     "listEmpty", "listNull",
                              "listNaN", "list1", "list1Null", "listMapNaN", "mapNull", "mapNaN",    "map1"};
    // Removes ids from the full list and keeps the rest in place, so an expected result built this
    // way is still in sorted order.
    const auto without = [&](const QStringList &ids) {
        QStringList rest = notNull;
        for (const QString &id : ids)
            rest.removeAll(id);
        return rest;
    };
    const Value mapNaN = ValueMap{{"a", kNaN}};

    // Equality with null finds the stored null, but not the document that lacks the field.
    QTest::newRow("== null is the null test") << "v" << FilterOp::Equal << Value() << QStringList{"null"};
    QTest::newRow("!= null keeps NaN") << "v" << FilterOp::NotEqual << Value() << notNull;
    QTest::newRow("== NaN is the NaN test") << "v" << FilterOp::Equal << Value(kNaN) << QStringList{"nan"};
    QTest::newRow("!= NaN") << "v" << FilterOp::NotEqual << Value(kNaN) << without({"nan"});
    // The integer and the double 1 are both excluded, being equal in value.
    QTest::newRow("!= 1 keeps NaN") << "v" << FilterOp::NotEqual << Value(1) << without({"dbl1", "int1"});
    QTest::newRow("nested == NaN") << "v.a" << FilterOp::Equal << Value(kNaN) << QStringList{"mapNaN"};
    QTest::newRow("nested == null") << "v.a" << FilterOp::Equal << Value() << QStringList{"mapNull"};
    // Null and NaN as direct elements of an "in" list match nothing, although == finds them. Other
    // elements still work: [1, null] returns what [1] would.
    QTest::newRow("in [null]") << "v" << FilterOp::In << Value(ValueList{Value()}) << QStringList{};
    QTest::newRow("in [1, null]") << "v" << FilterOp::In << Value(ValueList{1, Value()}) << QStringList{"dbl1", "int1"};
    QTest::newRow("in [NaN]") << "v" << FilterOp::In << Value(ValueList{kNaN}) << QStringList{};
    // One level down NaN is an ordinary part of the value, so [NaN] equals [NaN] and {a: NaN}
    // equals {a: NaN}. The array filters follow the same split: a bare NaN matches nothing, a map
    // holding one does.
    QTest::newRow("in [[NaN]]") << "v" << FilterOp::In << Value(ValueList{ValueList{kNaN}}) << QStringList{"listNaN"};
    QTest::newRow("in [{a: NaN}]") << "v" << FilterOp::In << Value(ValueList{mapNaN}) << QStringList{"mapNaN"};
    QTest::newRow("array-contains null") << "v" << FilterOp::ArrayContains << Value() << QStringList{};
    QTest::newRow("array-contains NaN") << "v" << FilterOp::ArrayContains << Value(kNaN) << QStringList{};
    QTest::newRow("array-contains {a: NaN}") << "v" << FilterOp::ArrayContains << mapNaN << QStringList{"listMapNaN"};
    QTest::newRow("array-contains-any [null]")
        << "v" << FilterOp::ArrayContainsAny << Value(ValueList{Value()}) << QStringList{};
    QTest::newRow("array-contains-any [1, null]")
        << "v" << FilterOp::ArrayContainsAny << Value(ValueList{1, Value()}) << QStringList{"list1", "list1Null"};
    // A null in the list makes the whole not-in filter match nothing, whereas a NaN there is
    // simply without effect, as the next row shows: even the document that holds NaN is returned.
    QTest::newRow("not-in [null, 1]") << "v" << FilterOp::NotIn << Value(ValueList{Value(), 1}) << QStringList{};
    QTest::newRow("not-in [NaN] excludes nothing") << "v" << FilterOp::NotIn << Value(ValueList{kNaN}) << notNull;
    QTest::newRow("not-in [NaN, 1]") << "v" << FilterOp::NotIn << Value(ValueList{kNaN, 1})
                                     << without({"dbl1", "int1"});
    QTest::newRow("not-in [[NaN]]") << "v" << FilterOp::NotIn << Value(ValueList{ValueList{kNaN}})
                                    << without({"listNaN"});
    QTest::newRow("== [NaN]") << "v" << FilterOp::Equal << Value(ValueList{kNaN}) << QStringList{"listNaN"};
    QTest::newRow("== {a: NaN}") << "v" << FilterOp::Equal << mapNaN << QStringList{"mapNaN"};
    QTest::newRow("== [null]") << "v" << FilterOp::Equal << Value(ValueList{Value()}) << QStringList{"listNull"};
    QTest::newRow("!= {a: NaN}") << "v" << FilterOp::NotEqual << mapNaN << without({"mapNaN"});
    // Within a list null sorts before NaN and NaN before other numbers, and an empty list comes
    // before both. Hence [] and [null] are less than [NaN], and [1] is greater.
    QTest::newRow("< [NaN]") << "v" << FilterOp::Less << Value(ValueList{kNaN}) << QStringList{"listEmpty", "listNull"};
    QTest::newRow("> [NaN]") << "v" << FilterOp::Greater << Value(ValueList{kNaN})
                             << QStringList{"list1", "list1Null", "listMapNaN"};
}

void CloudApiTest::nullAndNaNInFilters()
{
    QFETCH(QString, field);
    QFETCH(FilterOp, op);
    QFETCH(Value, operand);
    QFETCH(QStringList, expected);
    // Each id of the expected lists stands for one value here. The first four are the plain
    // numbers, NaN and null; then come other types, and the lists and maps that hold null or NaN
    // inside them.
    const QList<std::pair<QString, Value>> values{
        {"int1", 1},
        {"dbl1", 1.0},
        {"nan", kNaN},
        {"null", Value()},
        {"str", "x"},
        {"bool", true},
        {"listEmpty", ValueList{}},
        {"listNull", ValueList{Value()}},
        {"list1Null", ValueList{1, Value()}},
        {"listNaN", ValueList{kNaN}},
        {"list1", ValueList{1}},
        {"listMapNaN", ValueList{ValueMap{{"a", kNaN}}}},
        {"mapNull", ValueMap{{"a", Value()}}},
        {"mapNaN", ValueMap{{"a", kNaN}}},
        {"map1", ValueMap{{"a", 1}}},
    };
    WriteBatch batch = db().batch();
    for (const auto &[id, value] : values)
        batch.set(db().doc("odd/" + id), {{"v", value}});
    // Has no v at all, so it may not turn up in the result of any row, the != and not-in rows
    // included.
    batch.set(db().doc("odd/lacks"), {{"w", 1}});
    test::await(batch.commit());

    // The fetched variable hides the helper function named field within this test.
    const Query query = db().collection("odd").where(field, op, operand);
    QCOMPARE(idsOf(test::await(query.get())), expected);
    QCOMPARE(test::await(query.count()), qint64(expected.size()));
}

void CloudApiTest::refusedQueries_data()
{
    // Each row is a query given as filters and sort orders, with the code it should end in. A
    // leading "-" in an order means descending, as in orderBy_data.
    QTest::addColumn<QList<FieldFilter>>("filters");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QString>("expected");

    const QString ok = QStringLiteral("ok");
    const QString invalid = QStringLiteral("invalid-argument");
    const ValueList six = numbers(1, 6);
    using Filters = QList<FieldFilter>;
    // Lets a row give a plain number, list or map where a filter needs a Value.
    const auto where = [](const QString &field, FilterOp op, const Value &value) {
        return FieldFilter{field, op, value};
    };

    // A query takes a single != or not-in, no matter on which fields. The tests against null and
    // NaN written with != count as well, as the rows below show.
    QTest::newRow("two != on one field") << Filters{where("v", FilterOp::NotEqual, 1),
                                                    where("v", FilterOp::NotEqual, 2)}
                                         << QStringList{} << invalid;
    QTest::newRow("two != on two fields")
        << Filters{where("v", FilterOp::NotEqual, 1), where("w", FilterOp::NotEqual, 2)} << QStringList{} << invalid;
    QTest::newRow("!= null beside != 1") << Filters{where("v", FilterOp::NotEqual, Value()),
                                                    where("w", FilterOp::NotEqual, 1)}
                                         << QStringList{} << invalid;
    QTest::newRow("!= NaN beside not-in")
        << Filters{where("v", FilterOp::NotEqual, kNaN), where("w", FilterOp::NotIn, ValueList{1})} << QStringList{}
        << invalid;
    QTest::newRow("two not-in") << Filters{where("v", FilterOp::NotIn, ValueList{1}),
                                           where("w", FilterOp::NotIn, ValueList{2})}
                                << QStringList{} << invalid;
    // The filter not-in does not combine with in, whereas further down it is accepted beside
    // array-contains, and != is accepted beside in.
    QTest::newRow("not-in beside in") << Filters{where("v", FilterOp::NotIn, ValueList{1}),
                                                 where("w", FilterOp::In, ValueList{2})}
                                      << QStringList{} << invalid;
    QTest::newRow("two array-contains") << Filters{where("v", FilterOp::ArrayContains, 1),
                                                   where("w", FilterOp::ArrayContains, 2)}
                                        << QStringList{} << invalid;
    QTest::newRow("== null beside != 1") << Filters{where("v", FilterOp::Equal, Value()),
                                                    where("w", FilterOp::NotEqual, 1)}
                                         << QStringList{} << ok;
    QTest::newRow("not-in beside array-contains")
        << Filters{where("v", FilterOp::NotIn, ValueList{1}), where("w", FilterOp::ArrayContains, 2)} << QStringList{}
        << ok;
    QTest::newRow("!= beside in") << Filters{where("v", FilterOp::NotEqual, 1), where("w", FilterOp::In, ValueList{2})}
                                  << QStringList{} << ok;
    QTest::newRow("inequalities on two fields")
        << Filters{where("v", FilterOp::Less, 1), where("w", FilterOp::Greater, 2)} << QStringList{} << ok;
    QTest::newRow("in beside array-contains-any")
        << Filters{where("v", FilterOp::In, ValueList{1}), where("w", FilterOp::ArrayContainsAny, ValueList{2})}
        << QStringList{} << ok;
    // A list filter stands for alternatives, and several of them multiply: 6 × 5 = 30 is still
    // accepted and 6 × 6 = 36 is not. The same count gives 30 × 2 = 60, and for five lists of two
    // 2 × 2 × 2 × 2 × 2 = 32.
    QTest::newRow("in 6 and in 5: 30 disjunctions")
        << Filters{where("v", FilterOp::In, six), where("w", FilterOp::In, numbers(1, 5))} << QStringList{} << ok;
    QTest::newRow("in 6 and in 6: 36 disjunctions")
        << Filters{where("v", FilterOp::In, six), where("w", FilterOp::In, six)} << QStringList{} << invalid;
    QTest::newRow("in 30 and array-contains-any 2")
        << Filters{where("v", FilterOp::In, numbers(1, 30)), where("w", FilterOp::ArrayContainsAny, ValueList{1, 2})}
        << QStringList{} << invalid;
    QTest::newRow("five in of 2: 32 disjunctions")
        << Filters{where("a", FilterOp::In, ValueList{1, 2}), where("b", FilterOp::In, ValueList{1, 2}),
                   where("c", FilterOp::In, ValueList{1, 2}), where("d", FilterOp::In, ValueList{1, 2}),
                   where("e", FilterOp::In, ValueList{1, 2})}
        << QStringList{} << invalid;
    // Repeated values collapse before multiplying: six times 1 is one alternative, so this is 1 ×
    // 6 and not 6 × 6.
    QTest::newRow("a repeated value counts once")
        << Filters{where("v", FilterOp::In, ValueList{1, 1, 1, 1, 1, 1}), where("w", FilterOp::In, six)}
        << QStringList{} << ok;
    // For the count, 1 and 1.0 are different values although they match the same documents.
    // Merging them would give 3 × 6 = 18 and the query would pass; kept apart they give 36.
    QTest::newRow("1 and 1.0 count apart")
        << Filters{where("v", FilterOp::In, ValueList{1.0, 1, 2.0, 2, 3.0, 3}), where("w", FilterOp::In, six)}
        << QStringList{} << invalid;
    // Two lists of six on one field also make 36 pairs, but picking 1 then 2 is the same as 2 then
    // 1. As unordered picks, six single values and 15 pairs make 21, which is within 30.
    QTest::newRow("one field in the same 6 twice")
        << Filters{where("v", FilterOp::In, six), where("v", FilterOp::In, six)} << QStringList{} << ok;
    // Pairs repeat here just among the shared values 4, 5 and 6, and there are three of those, so
    // 36 - 3 = 33 remain and the query is over the limit.
    QTest::newRow("one field in two lists of 6 sharing 3")
        << Filters{where("v", FilterOp::In, six), where("v", FilterOp::In, numbers(4, 9))} << QStringList{} << invalid;
    // Nothing sorts against null or NaN: only the null and NaN tests take them.
    QTest::newRow("< null") << Filters{where("v", FilterOp::Less, Value())} << QStringList{} << invalid;
    QTest::newRow("<= null") << Filters{where("v", FilterOp::LessOrEqual, Value())} << QStringList{} << invalid;
    QTest::newRow("> null") << Filters{where("v", FilterOp::Greater, Value())} << QStringList{} << invalid;
    QTest::newRow(">= null") << Filters{where("v", FilterOp::GreaterOrEqual, Value())} << QStringList{} << invalid;
    QTest::newRow("< NaN") << Filters{where("v", FilterOp::Less, kNaN)} << QStringList{} << invalid;
    QTest::newRow("<= NaN") << Filters{where("v", FilterOp::LessOrEqual, kNaN)} << QStringList{} << invalid;
    QTest::newRow("> NaN") << Filters{where("v", FilterOp::Greater, kNaN)} << QStringList{} << invalid;
    QTest::newRow(">= NaN on a nested field")
        << Filters{where("v.a", FilterOp::GreaterOrEqual, kNaN)} << QStringList{} << invalid;
    // Infinity is an ordinary number for sorting, unlike NaN.
    QTest::newRow("> infinity") << Filters{where("v", FilterOp::Greater, std::numeric_limits<double>::infinity())}
                                << QStringList{} << ok;
    QTest::newRow("a field path with ~") << Filters{where("a~b", FilterOp::Equal, 1)} << QStringList{} << invalid;
    QTest::newRow("ordered by a field path with [") << Filters{} << QStringList{"a[0]"} << invalid;
    QTest::newRow("a quoted field path with ~") << Filters{where("`a~b`", FilterOp::Equal, 1)} << QStringList{} << ok;
    // A second order on the same field is refused whether or not the directions agree.
    QTest::newRow("a field ordered twice") << Filters{} << QStringList{"v", "v"} << invalid;
    QTest::newRow("a field ordered both ways") << Filters{} << QStringList{"-v", "v"} << invalid;
    // Names that begin and end with two underscores are reserved, at the top level and inside a
    // path, for filters and for orders.
    QTest::newRow("reserved field") << Filters{where("__x__", FilterOp::Equal, 1)} << QStringList{} << invalid;
    QTest::newRow("reserved nested field") << Filters{where("a.__x__", FilterOp::Equal, 1)} << QStringList{} << invalid;
    QTest::newRow("reserved field ordered") << Filters{} << QStringList{"__x__"} << invalid;
    QTest::newRow("__name__ is reserved")
        << Filters{where("__name__", FilterOp::Equal, Value::reference("odd/a"))} << QStringList{} << invalid;
    // Needs both pairs of underscores and something between them to be reserved: "__x" lacks the
    // second pair and "____" has nothing in between.
    QTest::newRow("__x and ____ are plain names")
        << Filters{where("__x", FilterOp::Equal, 1), where("____", FilterOp::Equal, 1)} << QStringList{} << ok;
    QTest::newRow("field path of 20 names") << Filters{where(deepPath(20), FilterOp::Equal, 1)} << QStringList{} << ok;
    QTest::newRow("field path of 21 names")
        << Filters{where(deepPath(21), FilterOp::Equal, 1)} << QStringList{} << invalid;
    QTest::newRow("ordered by a path of 21 names") << Filters{} << QStringList{deepPath(21)} << invalid;
    // 1,000 letters, a dot and 498 letters make 1,499 bytes, the longest path a query takes. One
    // letter more gives 1,500, which is refused.
    QTest::newRow("field path of 1499 bytes")
        << Filters{where(QString(1000, 'a') + "." + QString(498, 'b'), FilterOp::Equal, 1)} << QStringList{} << ok;
    QTest::newRow("field path of 1500 bytes")
        << Filters{where(QString(1000, 'a') + "." + QString(499, 'b'), FilterOp::Equal, 1)} << QStringList{} << invalid;
    // The limit counts UTF-8 bytes and not characters: 750 letters of two bytes are already 1,500.
    QTest::newRow("ordered by 750 two-byte letters") << Filters{} << QStringList{QString(750, QChar(0xe9))} << invalid;
    // From here on the operands are checked, by rules much like those for stored values, and
    // inside lists too.
    QTest::newRow("latitude 91") << Filters{where("v", FilterOp::Equal, GeoPoint{91, 0})} << QStringList{} << invalid;
    QTest::newRow("latitude NaN in a list")
        << Filters{where("v", FilterOp::In, ValueList{GeoPoint{kNaN, 0}})} << QStringList{} << invalid;
    QTest::newRow("timestamp before year 1")
        << Filters{where("v", FilterOp::Greater, timestamp(kYearOneSeconds - 1))} << QStringList{} << invalid;
    QTest::newRow("timestamp of year 1") << Filters{where("v", FilterOp::Greater, timestamp(kYearOneSeconds))}
                                         << QStringList{} << ok;
    QTest::newRow("reference to a collection")
        << Filters{where("v", FilterOp::Equal, Value::reference("salons"))} << QStringList{} << invalid;
    QTest::newRow("map with a reserved key")
        << Filters{where("v", FilterOp::Equal, ValueMap{{"__x__", 1}})} << QStringList{} << invalid;
    // A string operand may have 1,499 bytes, far fewer than a stored string may have in
    // refusedWrites_data.
    QTest::newRow("string of 1499 bytes")
        << Filters{where("v", FilterOp::Equal, QString(1499, 'a'))} << QStringList{} << ok;
    QTest::newRow("string of 1500 bytes")
        << Filters{where("v", FilterOp::Less, QString(1500, 'a'))} << QStringList{} << invalid;
    QTest::newRow("string of 750 two-byte letters")
        << Filters{where("v", FilterOp::Equal, QString(750, QChar(0xe9)))} << QStringList{} << invalid;
    // Each string is short enough by itself, but an equality operand is measured as a whole, and
    // together they exceed the limit.
    QTest::newRow("list of two 1000-byte strings")
        << Filters{where("v", FilterOp::Equal, ValueList{QString(1000, 'a'), QString(1000, 'b')})} << QStringList{}
        << invalid;
    QTest::newRow("array-contains a string of 1500 bytes")
        << Filters{where("v", FilterOp::ArrayContains, QString(1500, 'a'))} << QStringList{} << invalid;
    // The elements of an "in" list are measured one by one: the longest has 1,499 bytes, and the
    // short one beside it does not count towards it.
    QTest::newRow("in a string of 1499 bytes")
        << Filters{where("v", FilterOp::In, ValueList{QString(1499, 'a'), "b"})} << QStringList{} << ok;
    // An operand may nest deeper than stored data, for which 21 maps are already refused.
    QTest::newRow("operand nested 25 deep")
        << Filters{where("v", FilterOp::Equal, nestedMaps(25, 1))} << QStringList{} << ok;
}

void CloudApiTest::refusedQueries()
{
    QFETCH(QList<FieldFilter>, filters);
    QFETCH(QStringList, orders);
    QFETCH(QString, expected);
    // The collection is empty here, so a refusal cannot depend on finding a document. The query is
    // rebuilt step by step because where and orderBy return a new one.
    Query query = db().collection("odd");
    for (const FieldFilter &filter : filters)
        query = query.where(filter.field, filter.op, filter.value);
    for (const QString &order : orders)
        query = order.startsWith('-') ? query.orderBy(order.mid(1), true) : query.orderBy(order);
    // The steps above run outside failureOf, so a bad filter must not throw while the query is
    // built; the error has to come with the result. The count has to refuse the same queries as
    // get.
    QCOMPARE(failureOf(query.get()), expected);
    QCOMPARE(failureOf(query.count()), expected);
}

void CloudApiTest::seedPeople()
{
    // Built for ties and gaps: p1, p2 and p6 share rank 2, one of them as a double, p4 has no rank
    // and p5 has no group.
    WriteBatch batch = db().batch();
    batch.set(db().doc("people/p1"), {{"group", "b"}, {"rank", 2}});
    batch.set(db().doc("people/p2"), {{"group", "a"}, {"rank", 2}});
    batch.set(db().doc("people/p3"), {{"group", "a"}, {"rank", 1}});
    batch.set(db().doc("people/p4"), {{"group", "b"}});
    batch.set(db().doc("people/p5"), {{"rank", 3}});
    batch.set(db().doc("people/p6"), {{"group", "a"}, {"rank", 2.0}});
    test::await(batch.commit());
}

void CloudApiTest::orderBy_data()
{
    QTest::addColumn<QStringList>("orders"); // "-" marks a descending order
    QTest::addColumn<QStringList>("expected");

    // Without an order each document is returned, sorted by path. As soon as a field is named,
    // documents without it drop out, as p4 does in the next row.
    QTest::newRow("none: by path") << QStringList{} << QStringList{"p1", "p2", "p3", "p4", "p5", "p6"};
    QTest::newRow("asc drops documents lacking the field, ties by path")
        << QStringList{"rank"} << QStringList{"p3", "p1", "p2", "p6", "p5"};
    // The whole list is the reverse of the ascending one: the tie of rank 2 now reads p6, p2, p1,
    // because paths follow the direction of the last order.
    QTest::newRow("desc: ties follow the last direction")
        << QStringList{"-rank"} << QStringList{"p5", "p6", "p2", "p1", "p3"};
    // Both p4 and p5 are missing since each lacks one of the two fields. Group a comes first with
    // ranks 1, 2 and 2.0, then p1 as the remaining member of group b.
    QTest::newRow("two fields") << QStringList{"group", "rank"} << QStringList{"p3", "p2", "p6", "p1"};
    QTest::newRow("two fields, second desc") << QStringList{"group", "-rank"} << QStringList{"p6", "p2", "p3", "p1"};
    // The path tie-break follows the last order, which is ascending here, so p2 precedes p6
    // although the group runs downwards.
    QTest::newRow("two fields, first desc") << QStringList{"-group", "rank"} << QStringList{"p1", "p3", "p2", "p6"};
}

void CloudApiTest::orderBy()
{
    QFETCH(QStringList, orders);
    QFETCH(QStringList, expected);
    seedPeople();
    Query query = db().collection("people");
    // An order of "-rank" becomes a descending order on rank; later orders apply among the ties of
    // earlier ones.
    for (const QString &order : orders)
        query = order.startsWith('-') ? query.orderBy(order.mid(1), true) : query.orderBy(order);
    QCOMPARE(idsOf(test::await(query.get())), expected);
}

void CloudApiTest::inequalityImpliesOrder()
{
    seedPeople();
    const CollectionReference people = db().collection("people");
    // No order is requested, yet the result is sorted by rank: p5 with 3 comes last, after the
    // three with 2 in path order.
    QCOMPARE(idsOf(test::await(people.where("rank", FilterOp::Greater, Value(1)).get())),
             QStringList({"p1", "p2", "p6", "p5"}));
    // Excludes the 2.0 of p6 together with the integers, and p4 for having no rank.
    QCOMPARE(idsOf(test::await(people.where("rank", FilterOp::NotEqual, Value(2)).get())), QStringList({"p3", "p5"}));
    // The equality narrows the result to group a, and the inequality on rank decides its order: p3
    // with 1 before the two with 2.
    QCOMPARE(
        idsOf(test::await(
            people.where("group", FilterOp::Equal, Value("a")).where("rank", FilterOp::LessOrEqual, Value(2)).get())),
        QStringList({"p3", "p2", "p6"}));
}

void CloudApiTest::limitAndCount()
{
    seedPeople();
    const CollectionReference people = db().collection("people");
    QCOMPARE(idsOf(test::await(people.orderBy("rank").limit(2).get())), QStringList({"p3", "p1"}));
    QCOMPARE(idsOf(test::await(people.orderBy("rank", true).limit(1).get())), QStringList({"p5"}));
    QCOMPARE(idsOf(test::await(people.limit(3).get())), QStringList({"p1", "p2", "p3"}));
    QCOMPARE(test::await(people.count()), qint64(6));
    QCOMPARE(test::await(people.where("group", FilterOp::Equal, Value("a")).count()), qint64(3));
    // Counting follows the query in full: the order drops p4, which has no rank, so five of six
    // are counted, and in the next line the limit caps the count at 4.
    QCOMPARE(test::await(people.orderBy("rank").count()), qint64(5));
    QCOMPARE(test::await(people.limit(4).count()), qint64(4));
    // A collection that was never written to is empty and not an error.
    QCOMPARE(test::await(db().collection("people/p1/sub").count()), qint64(0));
}

void CloudApiTest::nestedFieldPaths()
{
    // One shop has a field whose name is literally "a.b", the next has a map a with b inside it.
    // The quoted and the plain path below must each find its own shop and not the other.
    put("shops/s1", {{"address", ValueMap{{"city", "Rabat"}, {"zip", 10000}}}, {"a.b", 1}});
    put("shops/s2", {{"address", ValueMap{{"city", "Fes"}}}, {"a", ValueMap{{"b", 2}}}});
    // Here the address is a string, so address.city leads nowhere. The document is treated like
    // s4, which has no address: neither turns up in the != filter or the sorted results.
    put("shops/s3", {{"address", "unknown"}});
    put("shops/s4", {{"name", "no address"}});
    const CollectionReference shops = db().collection("shops");
    QCOMPARE(idsOf(test::await(shops.where("address.city", FilterOp::Equal, Value("Rabat")).get())),
             QStringList({"s1"}));
    QCOMPARE(idsOf(test::await(shops.where("address.city", FilterOp::NotEqual, Value("Rabat")).get())),
             QStringList({"s2"}));
    QCOMPARE(idsOf(test::await(shops.orderBy("address.city").get())), QStringList({"s2", "s1"}));
    QCOMPARE(idsOf(test::await(shops.orderBy("address.zip", true).get())), QStringList({"s1"}));
    QCOMPARE(idsOf(test::await(shops.where("`a.b`", FilterOp::Equal, Value(1)).get())), QStringList({"s1"}));
    QCOMPARE(idsOf(test::await(shops.where("a.b", FilterOp::Equal, Value(2)).get())), QStringList({"s2"}));
    const DocumentSnapshot s1 = read("shops/s1");
    QCOMPARE(s1.get("`a.b`"), Value(1));
    // The plain path steps into a map named a, which this shop does not have, so it gives null in
    // spite of the field "a.b".
    QVERIFY(s1.get("a.b").isNull());
    QCOMPARE(s1.get("address.zip"), Value(10000));
}

void CloudApiTest::badQueriesFail()
{
    const CollectionReference people = db().collection("people");
    const QString invalid = QStringLiteral("invalid-argument");
    // The list filters need a list that is neither empty nor too long. The 31 values are one more
    // than the 30 alternatives a query may have, and not-in is refused already with 11.
    QCOMPARE(failureOf(people.where("rank", FilterOp::In, Value(ValueList{})).get()), invalid);
    QCOMPARE(failureOf(people.where("rank", FilterOp::In, Value(1)).get()), invalid);
    ValueList many;
    for (int i = 0; i < 31; ++i)
        many.append(i);
    QCOMPARE(failureOf(people.where("rank", FilterOp::In, Value(many)).get()), invalid);
    QCOMPARE(failureOf(people.where("rank", FilterOp::NotIn, Value(many.mid(0, 11))).get()), invalid);
    QCOMPARE(failureOf(people.where("rank", FilterOp::ArrayContainsAny, Value(ValueList{})).count()), invalid);
    // An empty name inside a path is refused, as is the empty path given to orderBy further down.
    QCOMPARE(failureOf(people.where("a..b", FilterOp::Equal, Value(1)).get()), invalid);
    // The server timestamp is an instruction to a write and has no value that a filter could
    // compare with.
    QCOMPARE(failureOf(people.where("rank", FilterOp::Equal, FieldValue::serverTimestamp()).get()), invalid);
    QCOMPARE(failureOf(people.limit(-1).get()), invalid);
    QCOMPARE(failureOf(people.orderBy("").get()), invalid);
}

void CloudApiTest::serverTimestampIsOneMillisecondPerCommit()
{
    // The clock is cut to whole milliseconds because the stamps are too. With the full clock, a
    // commit at 5.0007 s stamped 5.000 would seem to lie before a start taken at 5.0004 s.
    const auto millisecondNow = [] { return Timestamp::fromMillis(Timestamp::now().toMillis()); };
    const Timestamp before = millisecondNow();
    // Two documents and two depths in one commit, so that a stamp taken for each field or each
    // document could be noticed as a difference.
    WriteBatch batch = db().batch();
    batch.set(db().doc("stamps/a"), {{"at", FieldValue::serverTimestamp()}, {"n", 1}});
    batch.set(db().doc("stamps/b"), {{"m", ValueMap{{"at", FieldValue::serverTimestamp()}}}});
    test::await(batch.commit());
    const DocumentSnapshot a = read("stamps/a");
    const DocumentSnapshot b = read("stamps/b");
    QCOMPARE(a.get("at").type(), Value::Type::Timestamp);
    const Timestamp stamp = a.get("at").toTimestamp();
    QCOMPARE(b.get("m.at"), a.get("at"));
    // A whole millisecond leaves no remainder when its nanoseconds are divided by a million.
    QCOMPARE(stamp.nanos % 1'000'000, 0);
    QVERIFY(stamp >= before);
    // The update time may be finer than the stamp, so it can be equal or later but not earlier.
    QVERIFY(stamp <= a.updateTime());
    QVERIFY(stamp <= b.updateTime());
    QCOMPARE(a.get("n"), Value(1));

    // The next write starts in a later millisecond, so its stamp must be later.
    while (millisecondNow() <= stamp)
        QTest::qWait(1);
    // Taken after the wait, which gives the second stamp a lower bound that is itself later than
    // the first stamp.
    const Timestamp beforeUpdate = millisecondNow();
    test::await(db().doc("stamps/a").update({{"at", FieldValue::serverTimestamp()}}));
    const DocumentSnapshot updated = read("stamps/a");
    const Timestamp later = updated.get("at").toTimestamp();
    QCOMPARE(later.nanos % 1'000'000, 0);
    QVERIFY(later >= beforeUpdate);
    QVERIFY(later > stamp);
    QVERIFY(later <= updated.updateTime());
    // The update changed just the stamp and left n alone.
    QCOMPARE(updated.get("n"), Value(1));
}

void CloudApiTest::increment_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<Value>("start");
    QTest::addColumn<Value>("by");
    QTest::addColumn<Value>("expected");

    // The result is an integer if both sides are integers, and a double as soon as one of them is,
    // even if the sum is whole.
    QTest::newRow("int + int") << true << Value(5) << Value(2) << Value(7);
    QTest::newRow("int + double") << true << Value(5) << Value(1.5) << Value(6.5);
    QTest::newRow("double + int") << true << Value(5.5) << Value(1) << Value(6.5);
    QTest::newRow("int + whole double is a double") << true << Value(5) << Value(2.0) << Value(7.0);
    // A missing field, a string and a null do not count as zero plus the operand's type; the
    // result is simply the operand, type included.
    QTest::newRow("missing + int") << false << Value() << Value(3) << Value(3);
    QTest::newRow("missing + double") << false << Value() << Value(0.5) << Value(0.5);
    QTest::newRow("string start") << true << Value("abc") << Value(3) << Value(3);
    QTest::newRow("null start") << true << Value() << Value(2.5) << Value(2.5);
    // One below the maximum plus 5 would overflow, so the result stays at the maximum. The row
    // below does the same at the other end.
    QTest::newRow("overflow saturates") << true << Value(Int64Max - 1) << Value(5) << Value(Int64Max);
    QTest::newRow("underflow saturates") << true << Value(Int64Min + 1) << Value(-5) << Value(Int64Min);
    QTest::newRow("negative") << true << Value(1) << Value(-3) << Value(-2);
}

void CloudApiTest::increment()
{
    QFETCH(bool, present);
    QFETCH(Value, start);
    QFETCH(Value, by);
    QFETCH(Value, expected);
    // When the field is to be missing, the document is still written with another one, because an
    // update of a missing document would fail.
    put("counters/c", present ? ValueMap{{"v", start}} : ValueMap{{"other", 1}});
    // The overload has to be picked by the operand's type, or an integer step would become a
    // double and turn integer results into doubles.
    const Value transform = by.type() == Value::Type::Integer ? FieldValue::increment(by.toInteger())
                                                              : FieldValue::increment(by.toDouble());
    test::await(db().doc("counters/c").update({{"v", transform}}));
    QCOMPARE(read("counters/c").get("v"), expected);
}

void CloudApiTest::arrayTransforms_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<Value>("start");
    QTest::addColumn<bool>("isUnion");
    QTest::addColumn<ValueList>("elements");
    QTest::addColumn<Value>("expected");

    // Two timestamps one microsecond apart, the finest difference that storage keeps.
    const Value t1 = timestamp(1797327000, 1000);
    const Value t2 = timestamp(1797327000, 2000);
    // The same map with its keys in another order. Array transforms must take the two as one
    // element.
    const Value ab = ValueMap{{"a", 1}, {"b", 2}};
    const Value ba = ValueMap{{"b", 2}, {"a", 1}};

    // The first element equals the stored map in spite of its key order, so it is not appended;
    // {a: 2} is new and goes to the end.
    QTest::newRow("union appends missing maps")
        << true << Value(ValueList{1, ab}) << true << ValueList{ba, ValueMap{{"a", 2}}}
        << Value(ValueList{1, ab, ValueMap{{"a", 2}}});
    QTest::newRow("union timestamps by microsecond")
        << true << Value(ValueList{t1}) << true << ValueList{t1, t2} << Value(ValueList{t1, t2});
    QTest::newRow("union adds a repeated element once")
        << true << Value(ValueList{}) << true << ValueList{2, 2} << Value(ValueList{2});
    // The union adds what is lacking and does not tidy up the list that is already there, whereas
    // a repeated new element, as in the row above, goes in once.
    QTest::newRow("union keeps existing duplicates")
        << true << Value(ValueList{"x", "x"}) << true << ValueList{"x"} << Value(ValueList{"x", "x"});
    QTest::newRow("union on a missing field")
        << false << Value() << true << ValueList{"x", "y"} << Value(ValueList{"x", "y"});
    // A value that is no list is discarded and the union starts from an empty list. For a removal
    // the same rule leaves an empty list behind, also where the field was missing.
    QTest::newRow("union on a non-list") << true << Value("s") << true << ValueList{"x"} << Value(ValueList{"x"});
    // Removal takes out each equal element and not just the first: both key orders of the map go,
    // and the 2 between them.
    QTest::newRow("remove every instance")
        << true << Value(ValueList{1, ab, 2, ba, "x"}) << false << ValueList{ab, 2} << Value(ValueList{1, "x"});
    QTest::newRow("remove timestamps by microsecond")
        << true << Value(ValueList{t1, t2}) << false << ValueList{t2} << Value(ValueList{t1});
    // The string "1" and the number 1 are different, so nothing is removed.
    QTest::newRow("remove absent element")
        << true << Value(ValueList{1}) << false << ValueList{"1"} << Value(ValueList{1});
    QTest::newRow("remove on a missing field") << false << Value() << false << ValueList{"x"} << Value(ValueList{});
    QTest::newRow("remove on a non-list") << true << Value(5) << false << ValueList{5} << Value(ValueList{});
    // Array transforms compare by value: two NaNs are one element, 1 and 1.0 too.
    QTest::newRow("union of NaN onto [NaN]")
        << true << Value(ValueList{kNaN}) << true << ValueList{kNaN} << Value(ValueList{kNaN});
    QTest::newRow("union of [NaN, NaN]") << true << Value(ValueList{}) << true << ValueList{kNaN, kNaN}
                                         << Value(ValueList{kNaN});
    // 1.0 equals the stored 1 and is skipped. Negative zero is new and is appended, after which 0
    // equals it and is skipped too, giving [1, -0.0].
    QTest::newRow("union by numeric value")
        << true << Value(ValueList{1}) << true << ValueList{1.0, -0.0, 0} << Value(ValueList{1, -0.0});
    // A bare NaN matches here, unlike in the array-contains filter, where it finds nothing.
    QTest::newRow("remove NaN") << true << Value(ValueList{kNaN, 1, kNaN}) << false << ValueList{kNaN}
                                << Value(ValueList{1});
    QTest::newRow("remove a map holding NaN") << true << Value(ValueList{ValueMap{{"a", kNaN}}, 1}) << false
                                              << ValueList{ValueMap{{"a", kNaN}}} << Value(ValueList{1});
}

void CloudApiTest::arrayTransforms()
{
    QFETCH(bool, present);
    QFETCH(Value, start);
    QFETCH(bool, isUnion);
    QFETCH(ValueList, elements);
    QFETCH(Value, expected);
    // As in increment, the document has to exist for the update even when the field itself is
    // missing.
    put("lists/l", present ? ValueMap{{"v", start}} : ValueMap{{"other", 1}});
    test::await(db().doc("lists/l").update(
        {{"v", isUnion ? FieldValue::arrayUnion(elements) : FieldValue::arrayRemove(elements)}}));
    QCOMPARE(read("lists/l").get("v"), expected);
}

void CloudApiTest::refusedWrites_data()
{
    // Each row names a document, its data and the code that writing it should give. Rows about
    // limits mostly come in pairs, the last accepted value and the first refused one.
    QTest::addColumn<QString>("path");
    QTest::addColumn<ValueMap>("data");
    QTest::addColumn<QString>("expected");

    const QString ok = QStringLiteral("ok");
    const QString invalid = QStringLiteral("invalid-argument");
    const QString at = QStringLiteral("things/a");

    QTest::newRow("first second of year 1") << at << ValueMap{{"t", timestamp(kYearOneSeconds)}} << ok;
    QTest::newRow("before year 1") << at << ValueMap{{"t", timestamp(kYearOneSeconds - 1)}} << invalid;
    // The upper bound takes in the whole last second, down to its final nanosecond; the next
    // second is refused.
    QTest::newRow("last nanosecond of 9999")
        << at << ValueMap{{"t", timestamp(kYear9999EndSeconds, 999'999'999)}} << ok;
    QTest::newRow("year 10000") << at << ValueMap{{"t", timestamp(kYear9999EndSeconds + 1)}} << invalid;
    QTest::newRow("negative nanoseconds") << at << ValueMap{{"t", timestamp(1, -1)}} << invalid;
    QTest::newRow("a billion nanoseconds") << at << ValueMap{{"t", timestamp(1, 1'000'000'000)}} << invalid;
    QTest::newRow("before year 1 in a list")
        << at << ValueMap{{"l", ValueList{timestamp(kYearOneSeconds - 1)}}} << invalid;
    QTest::newRow("reserved field") << at << ValueMap{{"__x__", 1}} << invalid;
    QTest::newRow("reserved nested field") << at << ValueMap{{"m", ValueMap{{"__x__", 1}}}} << invalid;
    QTest::newRow("reserved field in a list") << at << ValueMap{{"l", ValueList{ValueMap{{"__name__", 1}}}}} << invalid;
    // Reserved names need something between the two pairs of underscores and must end with the
    // second pair, which neither of these does.
    QTest::newRow("____ and __a__b are plain names") << at << ValueMap{{"____", 1}, {"__a__b", 2}} << ok;
    // Field names are measured in UTF-8 bytes: 1,500 one-byte letters or 750 two-byte letters fit,
    // and one letter more does not.
    QTest::newRow("field name of 1500 bytes") << at << ValueMap{{QString(1500, 'a'), 1}} << ok;
    QTest::newRow("field name of 1501 bytes") << at << ValueMap{{QString(1501, 'a'), 1}} << invalid;
    QTest::newRow("field name of 750 two-byte letters") << at << ValueMap{{QString(750, QChar(0xe9)), 1}} << ok;
    QTest::newRow("field name of 751 two-byte letters") << at << ValueMap{{QString(751, QChar(0xe9)), 1}} << invalid;
    // A nested name counts with all that lead to it, dots included: 1,000 + 1 + 499 = 1,500 bytes
    // fit, and one more does not.
    QTest::newRow("nested field path of 1500 bytes")
        << at << ValueMap{{QString(1000, 'a'), ValueMap{{QString(499, 'b'), 1}}}} << ok;
    QTest::newRow("nested field path of 1501 bytes")
        << at << ValueMap{{QString(1000, 'a'), ValueMap{{QString(500, 'b'), 1}}}} << invalid;
    // A list in between does not start a new path: the 1,000 and 600 bytes on either side of it
    // still count together.
    QTest::newRow("field path through a list")
        << at << ValueMap{{QString(1000, 'a'), ValueList{ValueMap{{QString(600, 'b'), 1}}}}} << invalid;
    // The nesting limit is 20 levels below the field, and lists count as levels like maps: a list
    // with 19 maps fits and one with 20 does not, whichever of them is outermost and even if the
    // list is empty.
    QTest::newRow("20 nested maps") << at << ValueMap{{"m", nestedMaps(20, 1)}} << ok;
    QTest::newRow("21 nested maps") << at << ValueMap{{"m", nestedMaps(21, 1)}} << invalid;
    QTest::newRow("a list and 19 maps") << at << ValueMap{{"l", ValueList{nestedMaps(19, 1)}}} << ok;
    QTest::newRow("a list and 20 maps") << at << ValueMap{{"l", ValueList{nestedMaps(20, 1)}}} << invalid;
    QTest::newRow("19 maps and a list") << at << ValueMap{{"m", nestedMaps(19, ValueList{1})}} << ok;
    QTest::newRow("20 maps and a list") << at << ValueMap{{"m", nestedMaps(20, ValueList{})}} << invalid;
    // A single string has a limit of its own, 89 bytes below the 1,048,576 of a whole document. It
    // applies inside maps and to byte values as well.
    QTest::newRow("string of 1048487 bytes") << at << ValueMap{{"s", QString(1'048'487, 'a')}} << ok;
    QTest::newRow("string of 1048488 bytes") << at << ValueMap{{"s", QString(1'048'488, 'a')}} << invalid;
    QTest::newRow("string of 1048488 bytes in a map")
        << at << ValueMap{{"m", ValueMap{{"s", QString(1'048'488, 'a')}}}} << invalid;
    QTest::newRow("bytes of 1048488") << at << ValueMap{{"b", Value::bytes(QByteArray(1'048'488, 'a'))}} << invalid;
    // 25 bytes of name, 3 per field name and 32: the strings may have 1048513 bytes together.
    QTest::newRow("document of 1 MiB") << at << ValueMap{{"s", QString(524'257, 'a')}, {"t", QString(524'256, 'b')}}
                                       << ok;
    // Two strings of 524,257 bytes make 1,048,514. With the 63 bytes of overhead that is
    // 1,048,577, one more than 1 MiB, although neither string is long by itself.
    QTest::newRow("document of 1 MiB and a byte")
        << at << ValueMap{{"s", QString(524'257, 'a')}, {"t", QString(524'257, 'b')}} << invalid;
    // The document's name counts towards its size. An id of 1,500 bytes in place of one raises the
    // 25 bytes to 1,524, and with 35 more and the string that makes 1,048,659. Under a short id
    // the same data would fit, at 1,047,160.
    QTest::newRow("document with a long name over 1 MiB")
        << QStringLiteral("things/") + QString(1500, 'i') << ValueMap{{"s", QString(1'047'100, 'a')}} << invalid;
    QTest::newRow("latitude 90, longitude -180") << at << ValueMap{{"g", GeoPoint{90, -180}}} << ok;
    QTest::newRow("latitude 91") << at << ValueMap{{"g", GeoPoint{91, 0}}} << invalid;
    QTest::newRow("latitude -91") << at << ValueMap{{"g", GeoPoint{-91, 0}}} << invalid;
    QTest::newRow("latitude NaN") << at << ValueMap{{"g", GeoPoint{kNaN, 0}}} << invalid;
    QTest::newRow("latitude infinite") << at << ValueMap{{"g", GeoPoint{std::numeric_limits<double>::infinity(), 0}}}
                                       << invalid;
    QTest::newRow("longitude 181") << at << ValueMap{{"g", GeoPoint{0, 181}}} << invalid;
    QTest::newRow("longitude NaN in a list") << at << ValueMap{{"g", ValueList{GeoPoint{0, kNaN}}}} << invalid;
    // A stored reference must be a document path with usable names. Nothing is written at
    // salons/s1, so the target does not have to exist.
    QTest::newRow("reference to a document") << at << ValueMap{{"r", Value::reference("salons/s1")}} << ok;
    QTest::newRow("reference to a collection") << at << ValueMap{{"r", Value::reference("salons")}} << invalid;
    QTest::newRow("reference to a sub-collection")
        << at << ValueMap{{"r", Value::reference("salons/s1/team")}} << invalid;
    QTest::newRow("reference with an empty identifier")
        << at << ValueMap{{"r", Value::reference("salons//s1")}} << invalid;
    QTest::newRow("reference to a reserved identifier")
        << at << ValueMap{{"r", Value::reference("salons/__s__")}} << invalid;
    QTest::newRow("identifier of 1500 bytes")
        << QStringLiteral("things/") + QString(1500, 'i') << ValueMap{{"a", 1}} << ok;
    QTest::newRow("identifier of 1501 bytes")
        << QStringLiteral("things/") + QString(1501, 'i') << ValueMap{{"a", 1}} << invalid;
    // Five underscores leave one between the two pairs, which makes the id reserved; four leave
    // none.
    QTest::newRow("identifier ____") << QStringLiteral("things/____") << ValueMap{{"a", 1}} << ok;
    QTest::newRow("identifier _____") << QStringLiteral("things/_____") << ValueMap{{"a", 1}} << invalid;
}

void CloudApiTest::refusedWrites()
{
    QFETCH(QString, path);
    QFETCH(ValueMap, data);
    QFETCH(QString, expected);
    QCOMPARE(failureOf(db().doc(path).set(data)), expected);
    // The row starts with an empty backend, so an accepted write leaves one document and a refused
    // one leaves none.
    QCOMPARE(test::await(db().collection("things").count()), qint64(expected == QLatin1String("ok") ? 1 : 0));
    // The same data fares alike in a batch.
    WriteBatch batch = db().batch();
    // A batch may refuse data when it is added or when it is committed. Both ways end in the same
    // variable, since the row is about the code and not the moment.
    QString batched;
    try {
        batch.set(db().doc("things/b"), data);
        batched = failureOf(batch.commit());
    } catch (const CloudError &error) {
        batched = error.codeName();
    }
    // The batch writes to things/b, an id as long as "a", so size limits fall in the same place.
    // Where the row uses another path, the path was the point, and its data is expected to pass
    // under this short id.
    QCOMPARE(batched, path == QLatin1String("things/a") ? expected : QStringLiteral("ok"));
}

void CloudApiTest::limitsHoldForTheWrittenDocument()
{
    const QString invalid = QStringLiteral("invalid-argument");
    // The large field fills more than half of a document, so that a second one of this size,
    // harmless by itself, goes over the limit.
    put("things/a", {{"a", 1}, {"big", QString(600'000, 'a')}});
    const DocumentReference a = db().doc("things/a");

    // A path that names a field has a byte less than a document's own paths.
    QCOMPARE(failureOf(a.update({{QString(1499, 'n'), 1}})), QStringLiteral("ok"));
    QCOMPARE(failureOf(a.update({{QString(1500, 'n'), 1}})), invalid);
    // Update paths count their names and the nesting they create.
    QCOMPARE(failureOf(a.update({{deepPath(20), 1}})), QStringLiteral("ok"));
    // The same path limit holds for queries, where 20 names pass and 21 do not.
    QCOMPARE(failureOf(a.update({{deepPath(21), 1}})), invalid);
    // A path of 20 names puts its value below 19 maps, and a map as the value makes the twentieth
    // level, which is the last allowed. The next line adds one more map inside and is refused.
    QCOMPARE(failureOf(a.update({{deepPath(20), ValueMap{{"x", 1}}}})), QStringLiteral("ok"));
    QCOMPARE(failureOf(a.update({{deepPath(20), ValueMap{{"x", ValueMap{{"y", 1}}}}}})), invalid);
    // A merge lists the paths it sets: no more than 20 names each.
    QCOMPARE(failureOf(a.set({{"n", nestedMaps(20, 1)}}, SetOptions{true})), invalid);

    // The merged document, not only the write, must stay within 1 MiB.
    QCOMPARE(failureOf(a.set({{"more", QString(600'000, 'b')}}, SetOptions{true})), invalid);
    // 600,000 bytes twice are 1,200,000, more than the 1,048,576 allowed, while each string alone
    // is well within the limit for a string. Merge, update and array union must each notice this
    // after combining old and new data.
    QCOMPARE(failureOf(a.update({{"more", QString(600'000, 'b')}})), invalid);
    QCOMPARE(failureOf(a.update({{"list", FieldValue::arrayUnion({QString(600'000, 'b')})}})), invalid);
    // An array union may not nest deeper than a write could.
    QCOMPARE(failureOf(a.update({{"list", FieldValue::arrayUnion({nestedMaps(20, 1)})}})), invalid);
    // The list is a level itself, so 19 maps inside it make 20 and pass, where 20 maps made 21.
    QCOMPARE(failureOf(a.update({{"list", FieldValue::arrayUnion({nestedMaps(19, 1)})}})), QStringLiteral("ok"));

    const DocumentSnapshot snapshot = read("things/a");
    // Refused writes left nothing behind, and the list holds one element, from the single union
    // that was accepted.
    QVERIFY(!snapshot.contains("more"));
    QCOMPARE(snapshot.get("list").toList().size(), 1);
    QCOMPARE(snapshot.get("a"), Value(1));
}

void CloudApiTest::timestampsAreStoredToTheMicrosecond()
{
    // Nanoseconds below a microsecond are cut off and not rounded: 1,999 becomes 1,000. This holds
    // in lists and maps, and before the epoch too, where second -1 with 999 ns becomes exactly
    // second -1.
    put("stamps/a",
        {{"t", timestamp(1797327000, 123'456'789)},
         {"l", ValueList{timestamp(-1, 999)}},
         {"m", ValueMap{{"t", timestamp(5, 1'999)}}}});
    // The transform's elements take a different way into the document than plain values, so they
    // are checked for the same cut.
    test::await(db().doc("stamps/a")
                    .update({{"u", timestamp(7, 7'777)}, {"union", FieldValue::arrayUnion({timestamp(8, 8'888)})}}));
    const DocumentSnapshot snapshot = read("stamps/a");
    QCOMPARE(snapshot.get("t"), timestamp(1797327000, 123'456'000));
    QCOMPARE(snapshot.get("l"), Value(ValueList{timestamp(-1, 0)}));
    QCOMPARE(snapshot.get("m.t"), timestamp(5, 1'000));
    QCOMPARE(snapshot.get("u"), timestamp(7, 7'000));
    QCOMPARE(snapshot.get("union"), Value(ValueList{timestamp(8, 8'000)}));

    // A query compares with its operand as given.
    const CollectionReference stamps = db().collection("stamps");
    // The operand keeps its last 789 nanoseconds, so it equals no stored value, not even the one
    // written from the very same timestamp.
    QCOMPARE(idsOf(test::await(stamps.where("t", FilterOp::Equal, timestamp(1797327000, 123'456'789)).get())),
             QStringList());
    QCOMPARE(idsOf(test::await(stamps.where("t", FilterOp::Equal, timestamp(1797327000, 123'456'000)).get())),
             QStringList({"a"}));
    // One nanosecond above the stored value is enough for "less than" to match, which shows again
    // that the operand is not cut.
    QCOMPARE(idsOf(test::await(stamps.where("t", FilterOp::Less, timestamp(1797327000, 123'456'001)).get())),
             QStringList({"a"}));
}

void CloudApiTest::deleteThenUpdateInOneCommitFails()
{
    put("things/a", {{"n", 1}});
    const DocumentReference a = db().doc("things/a");
    // Each case gets a batch of its own, since a batch can be committed once. Its error is read
    // from the commit, as filling it is not expected to fail.
    const auto outcome = [&](const std::function<void(WriteBatch &)> &fill) {
        WriteBatch batch = db().batch();
        fill(batch);
        return failureOf(batch.commit());
    };
    // The writes of a commit apply in order, so the update meets a document that the same commit
    // has removed. The whole commit is refused, and the removal does not take place either.
    QCOMPARE(outcome([&](WriteBatch &b) { b.remove(a).update(a, {{"m", 2}}); }), QStringLiteral("invalid-argument"));
    QCOMPARE(read("things/a").data(), (ValueMap{{"n", 1}}));
    // The code is the same for a document that never existed: here the removal in the same batch
    // counts, whereas an update alone would give not-found.
    QCOMPARE(outcome([&](WriteBatch &b) {
                 b.remove(db().doc("things/missing")).update(db().doc("things/missing"), {{"m", 2}});
             }),
             QStringLiteral("invalid-argument"));
    // A write that recreates the document in between makes the update valid again.
    QCOMPARE(outcome([&](WriteBatch &b) {
                 b.remove(a).set(a, {{"c", 3}}).update(a, {{"m", 2}});
             }),
             QStringLiteral("ok"));
    QCOMPARE(read("things/a").data(), (ValueMap{{"c", 3}, {"m", 2}}));
    // A merge after a removal is allowed, because it can create the document. It merges into
    // nothing, so just d remains and the earlier c and m are gone.
    QCOMPARE(outcome([&](WriteBatch &b) { b.remove(a).set(a, {{"d", 4}}, SetOptions{true}); }), QStringLiteral("ok"));
    QCOMPARE(read("things/a").data(), (ValueMap{{"d", 4}}));

    // The same rule for writes collected by a transaction. Capturing locals by reference works
    // because failureOf waits for the whole transaction before this statement ends.
    const QString inTransaction =
        failureOf(db().runTransaction<void>([&](Transaction &transaction) -> QCoro::Task<void> {
            // The read comes first because a transaction refuses to read once it has written.
            co_await transaction.get(a);
            transaction.remove(a);
            transaction.update(a, field("m", 2));
        }));
    QCOMPARE(inTransaction, QStringLiteral("invalid-argument"));
    QCOMPARE(read("things/a").data(), (ValueMap{{"d", 4}}));
}

void CloudApiTest::hugeInputIsRefusedWithAShortMessage()
{
    // Far beyond every limit; refusing it must not echo it, and it never reaches the backend.
    const QString huge(20'000'000, QLatin1Char('x'));
    // Functions and not tasks, because a task would start running while the list is being built.
    // The ones that read wait inside a small coroutine, which drops the result and gives all
    // entries the same type.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>()>>> attempts{
        {"string value", [&] { return db().doc("things/a").set(field("s", huge)); }},
        {"field name", [&] { return db().doc("things/a").set(field(huge, 1)); }},
        {"updated field path", [&] { return db().doc("things/a").update(field(huge, 1)); }},
        {"document identifier", [&] { return db().doc("things/" + huge).set(field("a", 1)); }},
        {"document read", [&]() -> QCoro::Task<void> { co_await db().doc(huge + "/a").get(); }},
        {"query operand",
         [&]() -> QCoro::Task<void> { co_await db().collection("things").where("v", FilterOp::Equal, huge).get(); }},
        {"query field",
         [&]() -> QCoro::Task<void> { co_await db().collection("things").where(huge, FilterOp::Equal, 1).get(); }},
        {"reference", [&] { return db().doc("things/a").set(field("r", Value::reference("things/" + huge + "/x"))); }},
    };
    for (const auto &[what, attempt] : attempts) {
        // Stays empty if the call does not fail, so the check below fails with the name of the
        // attempt.
        QString code;
        QString message;
        try {
            test::await(attempt());
        } catch (const CloudError &error) {
            code = error.codeName();
            message = error.message();
        }
        QVERIFY2(code == QLatin1String("invalid-argument"), what);
        // The limit of 300 characters leaves room for a message but not for the input. Should it
        // be exceeded, the output is cut to 400 characters so that the report does not contain the
        // huge text.
        QVERIFY2(message.size() < 300, qPrintable(QStringLiteral("%1: %2").arg(what, message.left(400))));
    }
    QCOMPARE(test::await(db().collection("things").count()), qint64(0));
}

void CloudApiTest::batchOf500Commits()
{
    WriteBatch batch = db().batch();
    // Fills the batch up to the constant. The literal 500 in the count below pins that constant,
    // so changing one without the other is noticed.
    for (int i = 0; i < WriteBatch::kMaxWrites; ++i)
        batch.set(db().doc(QStringLiteral("bulk/d%1").arg(i)), {{"i", i}});
    test::await(batch.commit());
    QCOMPARE(test::await(db().collection("bulk").count()), qint64(500));
}

void CloudApiTest::batchOf501WritesNothing()
{
    WriteBatch batch = db().batch();
    // The "<=" adds one write more than allowed. Adding it is accepted, and the commit is what
    // refuses the batch as a whole.
    for (int i = 0; i <= WriteBatch::kMaxWrites; ++i)
        batch.set(db().doc(QStringLiteral("bulk/d%1").arg(i)), {{"i", i}});
    QCOMPARE(failureOf(batch.commit()), QStringLiteral("invalid-argument"));
    QCOMPARE(test::await(db().collection("bulk").count()), qint64(0));
}

void CloudApiTest::batchWithFailingWriteWritesNothing()
{
    put("bulk/existing", {{"n", 1}});
    WriteBatch batch = db().batch();
    // Two valid writes come before the one that fails, so a commit that applied writes as it went
    // would leave them behind. The checks below look at all three documents.
    batch.set(db().doc("bulk/new"), {{"n", 1}});
    batch.update(db().doc("bulk/existing"), {{"n", 2}});
    batch.update(db().doc("bulk/missing"), {{"n", 1}});
    QCOMPARE(failureOf(batch.commit()), QStringLiteral("not-found"));
    QVERIFY(!read("bulk/new").exists());
    QCOMPARE(read("bulk/existing").get("n"), Value(1));
    QVERIFY(!read("bulk/missing").exists());
}

void CloudApiTest::batchCommitsOnce()
{
    WriteBatch batch = db().batch();
    batch.set(db().doc("bulk/a"), {{"n", 1}});
    test::await(batch.commit());
    // A batch is used up by its commit. A second commit fails through its task, while adding a
    // write throws at once, hence the lambdas in the next two lines.
    QCOMPARE(failureOf(batch.commit()), QStringLiteral("failed-precondition"));
    QCOMPARE(failureOf([&] { batch.set(db().doc("bulk/b"), {{"n", 1}}); }), QStringLiteral("failed-precondition"));
    // A path that names a collection is refused when the write is added, without waiting for the
    // commit.
    QCOMPARE(failureOf([&] { db().batch().set(db().doc("bulk"), {{"n", 1}}); }), QStringLiteral("invalid-argument"));
    QCOMPARE(read("bulk/a").get("n"), Value(1));
}

void CloudApiTest::transactionRerunsOnConflict()
{
    put("counters/c", {{"n", 0}});
    const DocumentReference counter = db().doc("counters/c");
    // Counts how often the body runs; it lies outside the body so that it survives a rerun.
    int runs = 0;
    // The first run reads 0 and its commit finds the counter changed to 100. The second reads 100,
    // writes 101 and returns 100, so both the stored value and the result come from the attempt
    // that was committed.
    const qint64 seen = test::await(db().runTransaction<qint64>([&](Transaction &transaction) -> QCoro::Task<qint64> {
        ++runs;
        const DocumentSnapshot snapshot = co_await transaction.get(counter);
        // Writes through the reference and not the transaction, so it counts as foreign. Doing it
        // in the first run alone lets the second one succeed.
        if (runs == 1)
            co_await counter.set(field("n", 100)); // another client's write between the read and the commit
        transaction.update(counter, field("n", snapshot.get("n").toInteger() + 1));
        co_return snapshot.get("n").toInteger();
    }));
    QCOMPARE(runs, 2);
    QCOMPARE(seen, qint64(100));
    QCOMPARE(read("counters/c").get("n"), Value(101));
}

void CloudApiTest::transactionGivesUpAfterFiveAttempts()
{
    // Here each run disturbs itself: after the read it writes runs × 1,000 from outside, so no
    // attempt can commit.
    put("counters/c", {{"n", 0}});
    const DocumentReference counter = db().doc("counters/c");
    int runs = 0;
    QString failure;
    try {
        test::await(db().runTransaction<void>([&](Transaction &transaction) -> QCoro::Task<void> {
            ++runs;
            const DocumentSnapshot snapshot = co_await transaction.get(counter);
            co_await counter.set(field("n", runs * 1000));
            transaction.update(counter, field("n", snapshot.get("n").toInteger() + 1));
        }));
        failure = QStringLiteral("ok");
    } catch (const CloudError &error) {
        failure = error.codeName();
    }
    QCOMPARE(failure, QStringLiteral("aborted"));
    QCOMPARE(runs, Database::kMaxTransactionAttempts);
    // The outside write of the fifth run, 5 × 1,000, is the last to stick. An increment that had
    // slipped through would have left a different number.
    QCOMPARE(read("counters/c").get("n"), Value(5000));
}

void CloudApiTest::transactionsOutlastABurstOfWrites()
{
    // One counter for each transaction, so they do not compete with each other, just with the
    // writer below.
    constexpr int kTransactions = 30;
    WriteBatch seed = db().batch();
    for (int i = 0; i < kTransactions; ++i)
        seed.set(db().doc(QStringLiteral("counters/c%1").arg(i)), {{"n", 0}});
    test::await(seed.commit());

    // Another client rewrites every counter for a while, more often than a transaction takes.
    constexpr int kBurstMillis = 400;
    QElapsedTimer burst;
    burst.start();
    QTimer writer;
    std::vector<QCoro::Task<void>> writes;
    // Runs on the event loop and stops itself once the burst is over. It merges a field of its
    // own, so n stays as the transactions left it, but the document changes and a read made before
    // that is out of date.
    QObject::connect(&writer, &QTimer::timeout, [&] {
        if (burst.elapsed() > kBurstMillis) {
            writer.stop();
            return;
        }
        WriteBatch batch = db().batch();
        for (int i = 0; i < kTransactions; ++i)
            batch.set(db().doc(QStringLiteral("counters/c%1").arg(i)), {{"noise", FieldValue::increment(1)}},
                      SetOptions{true});
        writes.push_back(batch.commit());
    });
    // A write every 5 ms falls several times into the 20 ms that an attempt takes. Five attempts
    // back to back would last about 100 ms and be used up inside the 400 ms burst, so the attempts
    // have to be spread out to outlast it.
    writer.start(5);

    auto outcomes = std::make_shared<QStringList>();
    std::vector<QCoro::Task<void>> transactions;
    for (int i = 0; i < kTransactions; ++i) {
        // A task begins to run when it is created, so the loop starts the transactions side by
        // side and does not wait for one before the next. The shared list collects how each of
        // them ended.
        transactions.push_back(incrementInTransaction(db(), db().doc(QStringLiteral("counters/c%1").arg(i)), outcomes));
    }
    // Waits for an entry from each transaction while the event loop keeps timer and retries going.
    // The timeout is generous because the attempts may have long pauses between them.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes->size(), kTransactions, 60'000);
    QCOMPARE(outcomes->count(QStringLiteral("ok")), kTransactions);
    // No reading before the writer has stopped, so the final check sees counters at rest.
    QTRY_VERIFY(!writer.isActive());
    // Exactly 1 shows that the increment took effect once, however many attempts it needed.
    for (int i = 0; i < kTransactions; ++i)
        QCOMPARE(read(QStringLiteral("counters/c%1").arg(i)).get("n"), Value(1));
}

void CloudApiTest::transactionReadAfterWriteFails()
{
    // Within a transaction the reads have to come before the writes. The error is one of usage and
    // not a conflict, so the body runs a single time, and the write made before the bad read is
    // dropped.
    put("counters/b", {{"n", 1}});
    int runs = 0;
    const QString failure = failureOf(db().runTransaction<void>([&](Transaction &transaction) -> QCoro::Task<void> {
        ++runs;
        transaction.set(db().doc("counters/a"), field("n", 1));
        co_await transaction.get(db().doc("counters/b"));
    }));
    QCOMPARE(failure, QStringLiteral("invalid-argument"));
    QCOMPARE(runs, 1);
    QVERIFY(!read("counters/a").exists());
}

void CloudApiTest::transactionBodyFailureWritesNothing()
{
    // An exception of the body's own reaches the caller with its type and text, and the body is
    // not run again. Both writes were requested before the throw, so this also shows that they are
    // held back until the body has finished.
    put("counters/a", {{"n", 1}});
    int runs = 0;
    bool rethrown = false;
    try {
        test::await(db().runTransaction<int>([&](Transaction &transaction) -> QCoro::Task<int> {
            ++runs;
            const DocumentSnapshot snapshot = co_await transaction.get(db().doc("counters/a"));
            transaction.update(db().doc("counters/a"), field("n", snapshot.get("n").toInteger() + 1));
            transaction.set(db().doc("counters/b"), field("n", 1));
            throw std::runtime_error("refused by the body");
        }));
    } catch (const std::runtime_error &error) {
        rethrown = QByteArray(error.what()) == "refused by the body";
    }
    QVERIFY(rethrown);
    QCOMPARE(runs, 1);
    QCOMPARE(read("counters/a").get("n"), Value(1));
    QVERIFY(!read("counters/b").exists());
}

void CloudApiTest::transactionWithoutResult()
{
    const DocumentReference stock = db().doc("inventory/i1");
    // The same body creates the stock on its first run and lowers it on the second, so the two
    // calls give 10 and then 9. It is a named local used twice, and each call is awaited before
    // the next.
    const auto decrement = [&](Transaction &transaction) -> QCoro::Task<void> {
        const DocumentSnapshot snapshot = co_await transaction.get(stock);
        if (!snapshot.exists())
            transaction.set(stock, field("quantity", 10));
        else
            transaction.update(stock, field("quantity", snapshot.get("quantity").toInteger() - 1));
    };
    test::await(db().runTransaction<void>(decrement));
    test::await(db().runTransaction<void>(decrement));
    QCOMPARE(read("inventory/i1").get("quantity"), Value(9));
}

void CloudApiTest::listenerFirstSnapshotIsAsynchronous()
{
    put("items/a", {{"n", 1}});
    auto recorder = std::make_shared<QueryRecorder>();
    // Nothing may be delivered from inside listen: the check right after it runs before the event
    // loop has had a turn. Code that stores the returned subscription can therefore count on
    // having it before the first callback.
    const Subscription subscription = record(db().collection("items"), recorder);
    QVERIFY(recorder->emissions.isEmpty());
    QTRY_COMPARE(recorder->emissions, QStringList({"a=1"}));

    auto documents = std::make_shared<QList<bool>>();
    // The same promise for a single document, here without an error callback.
    const Subscription documentSubscription = db().doc("items/a").snapshots().listen(
        [documents](const DocumentSnapshot &snapshot) { documents->append(snapshot.exists()); });
    QVERIFY(documents->isEmpty());
    QTRY_COMPARE(*documents, QList<bool>({true}));
}

void CloudApiTest::listenerEmitsEachCommitInOrder()
{
    auto recorder = std::make_shared<QueryRecorder>();
    const Subscription subscription =
        record(db().collection("items").where("open", FilterOp::Equal, Value(true)), recorder);
    // The first emission, an empty result, is awaited before writing. Otherwise the first snapshot
    // could already contain the documents written next, and the sequence would be shorter.
    QTRY_COMPARE(recorder->emissions.size(), 1);
    put("items/a", {{"open", true}, {"n", 1}});
    put("items/b", {{"open", false}, {"n", 1}}); // outside the result: no emission
    test::await(db().doc("items/a").update({{"n", 2}}));
    // Now b enters the result because of its changed field, with the n it was given while outside.
    test::await(db().doc("items/b").update({{"open", true}}));
    test::await(db().doc("items/a").remove());
    put("items/c", {{"open", true}, {"n", 3}});
    // Five of the six writes change the result, which with the first snapshot makes six emissions.
    // Comparing the full list then shows their order and that none was merged or repeated.
    QTRY_COMPARE(recorder->emissions.size(), 6);
    QCOMPARE(recorder->emissions, QStringList({"", "a=1", "a=2", "a=2 b=1", "b=1", "b=1 c=3"}));
    QVERIFY(recorder->errors.isEmpty());
}

void CloudApiTest::listenerBatchIsOneEmission()
{
    auto recorder = std::make_shared<QueryRecorder>();
    const Subscription subscription = record(db().collection("items"), recorder);
    QTRY_COMPARE(recorder->emissions.size(), 1);
    WriteBatch batch = db().batch();
    batch.set(db().doc("items/a"), {{"n", 1}});
    batch.set(db().doc("items/b"), {{"n", 2}});
    // Builds on the set made earlier in the same batch: 1 + 10 gives 11. The value 1 must not be
    // seen by the listener, because it existed just within the commit.
    batch.update(db().doc("items/a"), {{"n", FieldValue::increment(10)}});
    test::await(batch.commit());
    // Serves as a marker: had the batch caused a second emission, it would have come before this
    // one and changed the list.
    put("items/c", {{"n", 3}});
    QTRY_COMPARE(recorder->emissions.size(), 3);
    QCOMPARE(recorder->emissions, QStringList({"", "a=11 b=2", "a=11 b=2 c=3"}));
}

void CloudApiTest::listenerIgnoresOtherCollections()
{
    auto recorder = std::make_shared<QueryRecorder>();
    const Subscription subscription = record(db().collection("items"), recorder);
    QTRY_COMPARE(recorder->emissions.size(), 1);
    // Neither a document of another collection nor one in a sub-collection of items belongs to the
    // result. The write to items/a that follows is the marker showing that the two before it were
    // passed over.
    put("other/a", {{"n", 1}});
    put("items/a/sub/x", {{"n", 1}});
    put("items/a", {{"n", 2}});
    QTRY_COMPARE(recorder->emissions.size(), 2);
    QCOMPARE(recorder->emissions, QStringList({"", "a=2"}));
}

void CloudApiTest::listenerIgnoresChangesOutsideTheLimit()
{
    // Sorted by rank the first two are p3 with 1 and p1, the first by path of those with 2. The
    // people have no field n, so the summaries show bare ids.
    seedPeople();
    auto recorder = std::make_shared<QueryRecorder>();
    const Subscription subscription = record(db().collection("people").orderBy("rank").limit(2), recorder);
    QTRY_COMPARE(recorder->emissions.size(), 1);
    QCOMPARE(recorder->emissions.first(), QStringLiteral("p3 p1"));
    test::await(db().doc("people/p5").update({{"rank", 4}})); // beyond the limit: the result is unchanged
    test::await(db().doc("people/p4").update({{"group", "c"}})); // not in the result at all
    // Rank 0 moves p6 to the front and pushes p1 out of the two. This is the second emission, so
    // the two updates before it caused none.
    test::await(db().doc("people/p6").update({{"rank", 0}}));
    QTRY_COMPARE(recorder->emissions.size(), 2);
    QCOMPARE(recorder->emissions.last(), QStringLiteral("p6 p3"));
    // A new document enters at the front the same way, with rank -1, and p3 drops out.
    put("people/p7", {{"rank", -1}});
    QTRY_COMPARE(recorder->emissions.size(), 3);
    QCOMPARE(recorder->emissions.last(), QStringLiteral("p7 p6"));
}

void CloudApiTest::listenerStopsWhenCancelled()
{
    auto recorder = std::make_shared<QueryRecorder>();
    Subscription subscription = record(db().collection("items"), recorder);
    QTRY_COMPARE(recorder->emissions.size(), 1);
    // A second listener that stays active. The absence of an emission cannot be waited for, but
    // one of this listener can, and it shows that the event loop has been delivering in the
    // meantime.
    auto probe = std::make_shared<QueryRecorder>();
    const Subscription probeSubscription = record(db().collection("probe"), probe);
    QTRY_COMPARE(probe->emissions.size(), 1);

    // Committed before the cancel, but its delivery has not had a turn of the event loop yet.
    QCoro::Task<void> pending = db().doc("items/a").set({{"n", 1}});
    // The cancel comes before control returns to the event loop, so the write's delivery is still
    // outstanding and has to be dropped.
    subscription.cancel();
    QVERIFY(!subscription.active());
    test::await(std::move(pending));
    // A write made after the cancel must not be delivered either; the one to the probe comes last,
    // so its emission is the sign to check.
    put("items/b", {{"n", 2}});
    put("probe/p", {{"n", 1}});
    QTRY_COMPARE(probe->emissions.size(), 2);
    // Just the first, empty snapshot from before the cancel was recorded.
    QCOMPARE(recorder->emissions, QStringList({""}));
}

void CloudApiTest::documentListenerSeesDelete()
{
    // A removed document is an emission like others, with a snapshot that does not exist, and the
    // listener goes on to see the document return. The write to items/other belongs to another
    // document and leaves no entry.
    auto states = std::make_shared<QStringList>();
    const Subscription subscription =
        db().doc("items/a").snapshots().listen([states](const DocumentSnapshot &snapshot) {
            // A failed comparison leaves this callback but not the test function; Qt Test still
            // records the failure.
            QCOMPARE(snapshot.id(), QStringLiteral("a"));
            states->append(snapshot.exists() ? describe(snapshot.get("n")) : QStringLiteral("none"));
        });
    QTRY_COMPARE(states->size(), 1);
    put("items/a", {{"n", 1}});
    put("items/other", {{"n", 9}});
    test::await(db().doc("items/a").update({{"n", 2}}));
    test::await(db().doc("items/a").remove());
    put("items/a", {{"n", 3}});
    QTRY_COMPARE(states->size(), 5);
    QCOMPARE(*states, QStringList({"none", "1", "2", "none", "3"}));
}

void CloudApiTest::listenerReportsBadQuery()
{
    auto recorder = std::make_shared<QueryRecorder>();
    const Subscription subscription =
        record(db().collection("items").where("v", FilterOp::In, Value(ValueList{})), recorder);
    // A query that is refused does not make listen throw. The error comes later through the error
    // callback, as asynchronously as a first snapshot would, and no snapshot accompanies it.
    QVERIFY(recorder->errors.isEmpty());
    QTRY_COMPARE(recorder->errors, QStringList({"invalid-argument"}));
    QVERIFY(recorder->emissions.isEmpty());

    // The count is shared with the callback, which may run later than this line. The path names a
    // collection, so listening to it as a document has to fail once and deliver no snapshot.
    auto documentErrors = std::make_shared<int>(0);
    const Subscription documentSubscription =
        db().doc("items").snapshots().listen([](const DocumentSnapshot &) { QFAIL("no snapshot expected"); },
                                             [documentErrors](std::exception_ptr) { ++*documentErrors; });
    QCOMPARE(*documentErrors, 0);
    QTRY_COMPARE(*documentErrors, 1);
}

// Runs the tests under an application object without a graphical interface, which is enough for
// the event loop they need. The moc file is included after it because the class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(CloudApiTest)
#include "cloud_api_test.moc"

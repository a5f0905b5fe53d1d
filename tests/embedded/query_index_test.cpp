/*
 * Checks a document store's queries and counts, answered through its field index in SQLite,
 * against reading the whole collection and against expected lists written by hand. One in-memory
 * store is filled once before the tests and shared by several of them; those that write to it
 * remove their documents again, so the collection keeps its first content. The other tests open
 * databases of their own, because they set how many recent entries are kept, start from an older
 * layout, or need a file that two stores can open. A field gets its entries at the first query
 * that filters on it, so where a test runs its first query decides whether entries come from
 * stored documents or from later writes.
 */
#include "platform/cloud/embedded/document_store.h"
#include "platform/cloud/embedded/query_matcher.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/value_codec.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>
#include <optional>

using cloud::FilterOp;
using cloud::QuerySpec;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using namespace embedded;

// QTest::addColumn and QFETCH hand values over by their metatype, so the column types of the data
// tables below are declared here.
Q_DECLARE_METATYPE(cloud::QuerySpec)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(QList<cloud::OrderBy>)

namespace {

// In C++ NaN differs from itself, but the rows below expect `==` with NaN to find the documents
// holding NaN, while a range or array-contains with NaN finds none.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// From here on a double no longer holds every integer: 2^53 + 1 rounds to 2^53. Documents f (the
// integer 2^53 + 1) and g (the double 2^53) can therefore only be told apart by an exact
// comparison.
const qint64 TwoPow53 = qint64(1) << 53;

// Builds a query on the "items" collection that the shared store is filled with. All filters must
// hold together; without the other arguments the query names no order and has no limit.
QuerySpec where(std::initializer_list<cloud::FieldFilter> filters, QList<cloud::OrderBy> orderBy = {},
                std::optional<qint64> limit = {})
{
    return QuerySpec{QStringLiteral("items"), filters, orderBy, limit};
}

// Reduces the results to names, in the order they came, so one comparison checks content, order
// and duplicates. Only the part before the first slash is cut: "items/a" becomes "a", and
// "items/a/sub/z" would show as "a/sub/z" if a nested collection slipped in.
QStringList paths(const QList<cloud::DocumentData> &documents)
{
    QStringList result;
    for (const cloud::DocumentData &document : documents)
        result << document.path.section(QLatin1Char('/'), 1);
    return result;
}

// Gives the first column of the first row. The -1 for a statement without a row can't be mistaken
// for a count, which is at least 0.
qint64 rowsOf(SqliteDatabase &database, const char *sql)
{
    auto row = database.prepare(sql);
    return row.step() ? row.int64(0) : -1;
}

// Counts entries, not documents: a document indexed by one field and by one composite adds two
// rows here.
qint64 recentEntries(SqliteDatabase &database)
{
    return rowsOf(database, "SELECT count(*) FROM document_index_recent");
}

qint64 settledEntries(SqliteDatabase &database)
{
    return rowsOf(database, "SELECT count(*) FROM document_index");
}

// Every query and count of a store gives what reading the whole collection gives.
void checkAgainstScan(DocumentStore &store, const QList<QuerySpec> &queries)
{
    // Running the queries also has an effect the tests rely on: the fields they filter on are
    // indexed from then on, even when the collection is still empty. A failing QCOMPARE normally
    // returns from this function only, so the calling test goes on with its next statement.
    for (const QuerySpec &query : queries) {
        const QueryMatcher matcher(query);
        const QStringList expected = paths(store.scan(query, matcher));
        QCOMPARE(paths(store.query(query, matcher)), expected);
        QCOMPARE(store.count(query, matcher), qint64(expected.size()));
    }
}

} // namespace

// The field index only narrows candidates: through it, every query gives exactly what
// reading the whole collection gives.
class QueryIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function, so the documents are there for
    // every test that uses the shared store.
    void initTestCase()
    {
        // SQLite gives each connection to ":memory:" a database of its own, so the stores that
        // other tests open this way see none of these documents.
        m_database = SqliteDatabase::open(QStringLiteral(":memory:"));
        m_store = std::make_unique<DocumentStore>(m_database);
        // Field n takes a different type from document to document, which makes the order across
        // types visible: null (d), NaN (c), numbers (h, i, a, a2, b, g, f), timestamp (m2), string
        // (e), array (j), map (k). Only l has no n. The last two documents lie outside the
        // collection but have matching values, so a lookup that ignored the collection would
        // return them.
        const QList<std::pair<QString, ValueMap>> documents = {
            {"items/a", {{"n", 1}, {"s", "x"}, {"tags", ValueList{"red", "blue"}}, {"m", ValueMap{{"k", 1}}}}},
            {"items/a2", {{"n", 1.0}}},
            {"items/b", {{"n", 2.5}, {"s", "y"}, {"tags", ValueList{"blue"}}, {"m", ValueMap{{"k", 2}}}}},
            {"items/c", {{"n", kNaN}, {"s", "X"}}},
            {"items/d", {{"n", Value()}, {"tags", ValueList{}}}},
            {"items/e", {{"n", "5"}}},
            {"items/f", {{"n", TwoPow53 + 1}, {"big", true}}},
            {"items/g", {{"n", double(TwoPow53)}}},
            {"items/h", {{"n", -0.0}}},
            {"items/i", {{"n", 0}}},
            {"items/j", {{"s", "y"}, {"n", ValueList{1, 2}}}},
            {"items/k", {{"n", ValueMap{{"x", 1}}}, {"g", cloud::GeoPoint{1, 1}}}},
            {"items/l", {{"g", cloud::GeoPoint{kNaN, 0}}}}, // stored before latitudes were checked
            {"items/m2", {{"n", Value(cloud::Timestamp{1'700'000'000, 1000})}, {"tags", ValueList{1, "1", 1.0, kNaN}}}},
            {"other/a", {{"n", 1}, {"s", "y"}}},
            {"items/a/sub/z", {{"n", 1}, {"s", "y"}}},
        };
        m_store->transaction([&] {
            for (const auto &[path, fields] : documents)
                m_store->put({path, fields, cloud::Timestamp{1, 0}, cloud::Timestamp{1, 0}});
        });
    }

    // Each row is one run of indexAgreesWithScan. The expected names are in result order: by the
    // query's order where it has one, and by path between equal values.
    void indexAgreesWithScan_data()
    {
        QTest::addColumn<QuerySpec>("query");
        QTest::addColumn<QStringList>("expected");
        const auto eq = [](const char *field, Value value) {
            return cloud::FieldFilter{field, FilterOp::Equal, value};
        };
        // The integer 1 and the double 1.0 are one value to a query. They compare equal, so the
        // path puts a before a2.
        QTest::newRow("== integer matches the equal double") << where({eq("n", 1)}) << QStringList{"a", "a2"};
        QTest::newRow("== zero matches -0.0") << where({eq("n", 0)}) << QStringList{"h", "i"};
        // g holds 2^53 and f holds 2^53 + 1. Compared as doubles they would be equal, and both
        // this row and the next would return two documents.
        QTest::newRow("== 2^53 is exact") << where({eq("n", TwoPow53)}) << QStringList{"g"};
        QTest::newRow("== 2^53+1 is exact") << where({eq("n", TwoPow53 + 1)}) << QStringList{"f"};
        QTest::newRow("== NaN finds the NaNs") << where({eq("n", kNaN)}) << QStringList{"c"};
        // A field that is null and a field that is missing are different things: d has a null n
        // and is found, l has no n and is not.
        QTest::newRow("== null finds the nulls") << where({eq("n", Value())}) << QStringList{"d"};
        // No order is given, yet the result follows n, the field of the inequality: NaN first,
        // then -0.0 and 0. The limit of 3 cuts only after that ordering.
        QTest::newRow("!= null keeps NaN, ordered")
            << where({{"n", FilterOp::NotEqual, Value()}}, {}, 3) << QStringList{"c", "h", "i"};
        // Not even d, whose n is null, satisfies a range that starts at null.
        QTest::newRow(">= null matches nothing") << where({{"n", FilterOp::GreaterOrEqual, Value()}}) << QStringList{};
        QTest::newRow("== string") << where({eq("n", "5")}) << QStringList{"e"};
        QTest::newRow("== timestamp") << where({eq("n", Value(cloud::Timestamp{1'700'000'000, 1000}))})
                                      << QStringList{"m2"};
        QTest::newRow("== array scans") << where({eq("n", ValueList{1, 2})}) << QStringList{"j"};
        QTest::newRow("== map scans") << where({eq("n", ValueMap{{"x", 1}})}) << QStringList{"k"};
        // The dot leads into a map: "m.k" is the key k of the map in field m, which is 1 in a and
        // 2 in b.
        QTest::newRow("== nested field") << where({eq("m.k", 2)}) << QStringList{"b"};
        QTest::newRow("== boolean") << where({eq("big", true)}) << QStringList{"f"};
        QTest::newRow("== on a field nobody has") << where({eq("nothing", 1)}) << QStringList{};
        // A range matches only values of the type of its bound. The timestamp, string, array and
        // map in n also sort after the numbers, but m2, e, j and k must not appear.
        QTest::newRow("> numbers only, ordered") << where({{"n", FilterOp::Greater, 1}}) << QStringList{"b", "g", "f"};
        QTest::newRow(">= 2^53 integer") << where({{"n", FilterOp::GreaterOrEqual, TwoPow53}}) << QStringList{"g", "f"};
        // Rounded to a double, f's 2^53 + 1 equals the bound. An index read that skipped
        // everything equal to the rounded bound would lose f, so such entries have to stay
        // candidates until the exact values are compared; that comparison then rejects g.
        QTest::newRow("> 2^53 integer, same key") << where({{"n", FilterOp::Greater, TwoPow53}}) << QStringList{"f"};
        // NaN sorts before the numbers, so c lies in front of this range in the ordering and still
        // must not match.
        QTest::newRow("< 1 skips NaN") << where({{"n", FilterOp::Less, 1}}) << QStringList{"h", "i"};
        QTest::newRow("<= 1 double") << where({{"n", FilterOp::LessOrEqual, 1.0}}) << QStringList{"h", "i", "a", "a2"};
        QTest::newRow("< string") << where({{"n", FilterOp::Less, "a"}}) << QStringList{"e"};
        QTest::newRow("< NaN matches nothing") << where({{"n", FilterOp::Less, kNaN}}) << QStringList{};
        // Both filters bound the same field and have to hold at once: 0 <= n < 3. The lower bound
        // includes h, since -0.0 equals 0.
        QTest::newRow("range of two filters") << where({{"n", FilterOp::GreaterOrEqual, 0}, {"n", FilterOp::Less, 3}})
                                              << QStringList{"h", "i", "a", "a2", "b"};
        QTest::newRow("ranges excluding each other")
            << where({{"n", FilterOp::Greater, 3}, {"n", FilterOp::Less, 2}}) << QStringList{};
        // No value is both a number and a string, so two ranges of different types on one field
        // leave nothing.
        QTest::newRow("ranges of two types")
            << where({{"n", FilterOp::Greater, 0}, {"n", FilterOp::Less, "z"}}) << QStringList{};
        // Inside a geo point NaN does take part in the order: l's latitude makes it less than (0,
        // 0), unlike a plain NaN under `<`. The point (1, 1) of k is greater.
        QTest::newRow("a NaN latitude comes first")
            << where({{"g", FilterOp::Less, cloud::GeoPoint{0, 0}}}) << QStringList{"l"};
        // Upper case comes before lower case in byte order: "X" is 0x58, "x" is 0x78. So a counts
        // as greater than "X", and c, which holds exactly "X", is left out.
        QTest::newRow("strings by bytes") << where({{"s", FilterOp::Greater, "X"}}) << QStringList{"a", "b", "j"};
        // The null in the list matches nothing: d stays out here, although `== null` finds it.
        QTest::newRow("in, with null") << where({{"n", FilterOp::In, ValueList{1, "5", Value()}}})
                                       << QStringList{"a", "a2", "e"};
        // A null in a not-in list empties the whole result, whatever else the list holds.
        QTest::newRow("not-in, with null") << where({{"n", FilterOp::NotIn, ValueList{0, Value()}}}) << QStringList{};
        QTest::newRow("in, with an array element")
            << where({{"n", FilterOp::In, ValueList{ValueList{1, 2}, 0}}}) << QStringList{"h", "i", "j"};
        // Shows the order across types in one list. d (null) and l (no n) are missing, because !=
        // asks for a value that is there and not null; the other types all differ from 1 and stay.
        QTest::newRow("!= skips null and missing")
            << where({{"n", FilterOp::NotEqual, 1}}) << QStringList{"c", "h", "i", "b", "g", "f", "m2", "e", "j", "k"};
        QTest::newRow("not-in") << where({{"n", FilterOp::NotIn, ValueList{0, "5"}}})
                                << QStringList{"c", "a", "a2", "b", "g", "f", "m2", "j", "k"};
        QTest::newRow("array-contains") << where({{"tags", FilterOp::ArrayContains, "blue"}}) << QStringList{"a", "b"};
        // m2 holds 1 and 1.0, both equal to the number asked for, but is returned once. Its "1" is
        // a string and would not match on its own.
        QTest::newRow("array-contains number") << where({{"tags", FilterOp::ArrayContains, 1.0}}) << QStringList{"m2"};
        // m2 does have a NaN among its tags, but array-contains doesn't find it, whereas `== NaN`
        // on a plain field finds c.
        QTest::newRow("array-contains NaN") << where({{"tags", FilterOp::ArrayContains, kNaN}}) << QStringList{};
        // a holds both "red" and "blue", so two of the listed values lead to it; it must still
        // come out only once and be counted once.
        QTest::newRow("array-contains-any")
            << where({{"tags", FilterOp::ArrayContainsAny, ValueList{"red", 1, "blue"}}})
            << QStringList{"a", "b", "m2"};
        QTest::newRow("two equalities") << where({eq("s", "y"), eq("n", 2.5)}) << QStringList{"b"};
        // j also has s == "y", but its n is an array, so the type rule for ranges removes it even
        // where equality and range are answered together.
        QTest::newRow("equality and range")
            << where({eq("s", "y"), {"n", FilterOp::GreaterOrEqual, 1}}) << QStringList{"b"};
        QTest::newRow("equality and array-contains")
            << where({eq("s", "x"), {"tags", FilterOp::ArrayContains, "red"}}) << QStringList{"a"};
        QTest::newRow("equality and in") << where({{"n", FilterOp::In, ValueList{1, 2.5}}, eq("s", "y")})
                                         << QStringList{"b"};
        // b is the only "y" with a number, and its n is exactly 2.5, so the excluded bound must
        // also be kept when an equality stands in front of the range.
        QTest::newRow("equality and exclusive range")
            << where({eq("s", "y"), {"n", FilterOp::Greater, 2.5}}) << QStringList{};
        QTest::newRow("equality and range of two filters")
            << where({eq("s", "x"), {"n", FilterOp::GreaterOrEqual, 1}, {"n", FilterOp::Less, 2}}) << QStringList{"a"};
        QTest::newRow("equality and 2^53 range")
            << where({eq("big", true), {"n", FilterOp::Greater, TwoPow53}}) << QStringList{"f"};
        QTest::newRow("nested equality and range")
            << where({eq("m.k", 1), {"n", FilterOp::LessOrEqual, 1}}) << QStringList{"a"};
        QTest::newRow("two equalities and a range")
            << where({eq("s", "y"), eq("m.k", 2), {"n", FilterOp::Less, 3}}) << QStringList{"b"};
        // The length 3 is needed because the literal holds a zero byte, at which a plain C string
        // would end. The searched string is "y" followed by the characters 0 and 1; b, with a
        // plain "y" and n = 2.5, must not be taken for it.
        QTest::newRow("equality on a string holding a key's terminator")
            << where({eq("s", QString::fromUtf8("y\0\1", 3)), {"n", FilterOp::GreaterOrEqual, 0}}) << QStringList{};
        QTest::newRow("equalities on one field") << where({eq("s", "y"), eq("s", "x")}) << QStringList{};
        QTest::newRow("equality and range on one field")
            << where({eq("n", 1), {"n", FilterOp::Less, 2}}) << QStringList{"a", "a2"};
        // An order on a second field is applied to what the equality finds: b's number comes
        // before j's array.
        QTest::newRow("equality ordered by another field") << where({eq("s", "y")}, {{"n"}}) << QStringList{"b", "j"};
        QTest::newRow("equality and array-contains-any")
            << where({eq("s", "x"), {"tags", FilterOp::ArrayContainsAny, ValueList{"red", "blue"}}})
            << QStringList{"a"};
        // Ordering by n drops l, which has no n, but keeps the null of d and puts it first. This
        // differs from !=, which drops nulls as well.
        QTest::newRow("order drops documents lacking the field") << where({}, {{"n"}}, 3) << QStringList{"d", "c", "h"};
        QTest::newRow("order descending") << where({}, {{"n", true}}, 2) << QStringList{"k", "j"};
        QTest::newRow("range ordered descending by path too")
            << where({{"m.k", FilterOp::GreaterOrEqual, 1}}, {{"m.k", true}}) << QStringList{"b", "a"};
        // The path follows the direction of the last order. With n descending, the documents with
        // 1 come as a2, a and those with 0 as i, h, the reverse of their ascending order.
        QTest::newRow("equal values, path decides in the last direction")
            << where({{"n", FilterOp::In, ValueList{1, 0}}}, {{"n", true}}) << QStringList{"a2", "a", "i", "h"};
        QTest::newRow("limit after order") << where({{"n", FilterOp::Greater, 1}}, {}, 1) << QStringList{"b"};
        // Without filter or order the path alone decides, and every document of the collection is
        // present, l included. "other/a" and "items/a/sub/z" must not be.
        QTest::newRow("whole collection")
            << where({}) << QStringList{"a", "a2", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m2"};
    }

    // The scan is checked against the hand-written list first. Otherwise the scan and the index
    // could agree on the same wrong answer.
    void indexAgreesWithScan()
    {
        QFETCH(QuerySpec, query);
        QFETCH(QStringList, expected);
        const QueryMatcher matcher(query);
        QCOMPARE(paths(m_store->scan(query, matcher)), expected);
        QCOMPARE(paths(m_store->query(query, matcher)), expected);
        QCOMPARE(m_store->count(query, matcher), qint64(expected.size()));

        // The same with the entries spread over both tiers: the documents rewritten one commit
        // each, the tier of recent entries moved to the other every few commits.
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        // The second argument is the number of recent entries the store tolerates: a commit that
        // finds more than this many moves them to the other tier before adding its own. A small 6
        // makes this happen repeatedly while a handful of documents is rewritten.
        DocumentStore tiered(database, 6);
        // An unfiltered scan copies the whole collection, so the expected lists hold for the
        // second store too.
        const QList<cloud::DocumentData> documents = m_store->scan(where({}), QueryMatcher(where({})));
        tiered.transaction([&] {
            for (const cloud::DocumentData &document : documents)
                tiered.put(document);
        });
        QCOMPARE(paths(tiered.query(query, matcher)), expected); // indexed from here on
        // The values don't change, only the place of their entries: each rewrite replaces those
        // made when the query above indexed the stored documents. An entry left behind or lost on
        // the way would show as a duplicate or a gap in the comparisons that follow.
        for (const cloud::DocumentData &document : documents)
            tiered.transaction([&] { tiered.put(document); });
        QCOMPARE(paths(tiered.query(query, matcher)), expected);
        QCOMPARE(tiered.count(query, matcher), qint64(expected.size()));
    }

    // A range read along the index comes by key, and equal keys by row: the results are still
    // in the query's order, the path deciding between equal values, up to the limit.
    void rangeResultsFollowTheQueryOrder_data()
    {
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<QList<cloud::OrderBy>>("orderBy");
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<QStringList>("expected");
        // Days 1 and 2 are shared by several documents: a, m, z have day 1 and b, y have day 2,
        // each group in path order. The remaining names have one day each, so reversing the whole
        // list also gives the right descending order, paths included.
        const QStringList ascending{"a", "m", "z", "b", "y", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QTest::newRow("by the range's field") << 1 << QList<cloud::OrderBy>{} << std::optional<qint64>() << ascending;
        // The cut falls inside day 2: a, m, z, b. Since y is written before b, taking rows in
        // written order up to the limit would return y instead.
        QTest::newRow("limited") << 1 << QList<cloud::OrderBy>{} << std::optional<qint64>(4) << ascending.mid(0, 4);
        QTest::newRow("descending") << 1 << QList<cloud::OrderBy>{{"day", true}} << std::optional<qint64>()
                                    << descending;
        QTest::newRow("descending, limited")
            << 1 << QList<cloud::OrderBy>{{"day", true}} << std::optional<qint64>(5) << descending.mid(0, 5);
        // From day 3 on, each day occurs once. The ten documents c to l remain, which are the
        // first ten of the descending list.
        QTest::newRow("descending, no equal days")
            << 3 << QList<cloud::OrderBy>{{"day", true}} << std::optional<qint64>() << descending.mid(0, 10);
    }

    void rangeResultsFollowTheQueryOrder()
    {
        QFETCH(int, fromDay);
        QFETCH(QList<cloud::OrderBy>, orderBy);
        QFETCH(std::optional<qint64>, limit);
        QFETCH(QStringList, expected);
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        DocumentStore store(database);
        // Written against the names' order: z, m and a share day 1, y and b day 2.
        const QList<std::pair<QString, int>> days{{"z", 1}, {"y", 2}, {"m", 1},  {"b", 2},  {"a", 1},
                                                  {"c", 3}, {"d", 4}, {"e", 5},  {"f", 6},  {"g", 7},
                                                  {"h", 8}, {"i", 9}, {"j", 10}, {"k", 11}, {"l", 12}};
        store.transaction([&] {
            for (const auto &[name, day] : days)
                store.put({QStringLiteral("shifts/") + name, {{"salon", "s1"}, {"day", day}}, {}, {}});
            // Same collection and a day within the range, but another salon: it must be stopped by
            // the equality.
            store.put({QStringLiteral("shifts/other"), {{"salon", "s2"}, {"day", 1}}, {}, {}});
        });
        const QuerySpec query{QStringLiteral("shifts"),
                              {{"salon", FilterOp::Equal, "s1"}, {"day", FilterOp::GreaterOrEqual, fromDay}},
                              orderBy,
                              limit};
        const QueryMatcher matcher(query);
        QCOMPARE(paths(store.query(query, matcher)), expected);
        QCOMPARE(paths(store.scan(query, matcher)), expected);
    }

    // Entries over several fields are made from the documents already there, follow every
    // change after, and stay in the file.
    void compositeFollowsChanges()
    {
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        auto store = std::make_unique<DocumentStore>(database);
        // The lambda captures the pointer by reference, so after the store is replaced further
        // down it writes through the new one.
        const auto put = [&](const QString &path, ValueMap fields) {
            store->transaction([&] { store->put({path, fields, {}, {}}); });
        };
        put("shifts/a", {{"salon", "s1"}, {"day", 3}});
        put("shifts/b", {{"salon", "s2"}, {"day", 3}});
        // An equality on one field with a range on another is the case for a composite entry. The
        // first run of this query makes it from a and b, which are already stored.
        const QuerySpec query{
            QStringLiteral("shifts"), {{"salon", FilterOp::Equal, "s1"}, {"day", FilterOp::GreaterOrEqual, 2}}, {}, {}};
        const QueryMatcher matcher(query);
        QCOMPARE(paths(store->query(query, matcher)), QStringList{"a"});
        put("shifts/c", {{"salon", "s1"}, {"day", 5}});
        // Moves a from day 3 to day 1, below the range. If its old entry stayed, it would still
        // lead to a. The next document has no day at all and can't match either.
        put("shifts/a", {{"salon", "s1"}, {"day", 1}});
        put("shifts/d", {{"salon", "s1"}});
        QCOMPARE(paths(store->query(query, matcher)), QStringList{"c"});
        // The new store has run no query when e is written, so it must learn from the database
        // which fields are indexed. If it didn't, e would get no entry and the query below would
        // miss it.
        store = std::make_unique<DocumentStore>(database);
        put("shifts/e", {{"salon", "s1"}, {"day", 4}});
        store->transaction([&] { store->remove("shifts/c"); });
        QCOMPARE(paths(store->query(query, matcher)), QStringList{"e"});
        QCOMPARE(store->count(query, matcher), qint64(1));
    }

    // Files of the older layouts open, and their queries and counts see every document: up to
    // version 2 the entries are made again with today's keys (3 was stored with 8 bytes: "== 3"
    // misses it); version 3's entries stay, but for a name that stands for several paths.
    void olderFileIsMigrated_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("layout");
        // Common to all the layouts, and first in each, because the later parts insert into these
        // tables. The two fields have the ids 1 and 2, which the index rows refer to.
        const QByteArray meta =
            "CREATE TABLE document_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "CREATE TABLE document_fields (id INTEGER PRIMARY KEY, collection TEXT NOT NULL,"
            " field TEXT NOT NULL, entry INTEGER NOT NULL, UNIQUE (collection, field, entry));"
            "CREATE TABLE document_index (field_id INTEGER NOT NULL, key BLOB NOT NULL,"
            " doc INTEGER NOT NULL, PRIMARY KEY (field_id, key, doc)) WITHOUT ROWID;"
            "INSERT INTO document_fields VALUES (1, 'shifts', 'salon', 0), (2, 'shifts', 'day', 0);";
        // The document's fields are encoded by the current codec and written as hex, so that they
        // can stand inside an X'...' blob literal of the SQL text.
        const QByteArray data = ValueCodec::encodeFields({{"salon", "s1"}, {"day", 3}}).toHex();
        const QByteArray named = "CREATE TABLE documents (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                                 " collection TEXT NOT NULL, data BLOB NOT NULL, create_time INTEGER NOT NULL,"
                                 " update_time INTEGER NOT NULL);"
                                 "INSERT INTO documents VALUES (1, 'shifts/a', 'shifts', X'"
            + data
            + "', 1, 1), (2, 'shifts/a/breaks/b', 'shifts/a/breaks', X'0100', 1, 1);"
              "INSERT INTO document_index VALUES (1, X'507331', 1), (2, X'30C008000000000000', 1);";
        QTest::newRow("1: entries by document, no counts") << 1
                                                           << meta + named
                + "CREATE INDEX document_index_by_doc ON document_index(doc, field_id, key);"
                  "CREATE INDEX documents_by_collection ON documents(collection, path);";
        // Adds the table of counts per collection and a third field whose name joins day and salon
        // with character 29: the composite of the two.
        const QByteArray counts = "CREATE TABLE document_counts (collection TEXT PRIMARY KEY, count INTEGER NOT NULL);"
                                  "INSERT INTO document_counts VALUES ('shifts', 1), ('shifts/a/breaks', 1);"
                                  "INSERT INTO document_fields VALUES (3, 'shifts', 'day' || char(29) || 'salon', 2);";
        QTest::newRow("2: a composite, counts") << 2
                                                << meta + named + counts
                + "CREATE INDEX documents_in_collection ON documents(collection);"
                  "INSERT INTO document_index VALUES (3, X'30C00800FF00FF00FF00FF00FF00FF00015073310001', 1);";
        // Documents without their collection column, as from version 3 on.
        const QByteArray unnamed = "CREATE TABLE documents (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                                   " data BLOB NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
                                   "INSERT INTO documents VALUES (1, 'shifts/a', X'"
            + data + "', 1, 1), (2, 'shifts/a/breaks/b', X'0100', 1, 1);";
        // Here a fourth field has character 30 within its name and an entry of its own. The test
        // checks at its end that this entry is gone, while the entries of the other three fields
        // keep answering queries.
        QTest::newRow("3: short keys, every field indexed") << 3
                                                            << meta + counts + unnamed
                + "INSERT INTO document_index VALUES (1, X'507331', 1), (2, X'30C008', 1),"
                  " (3, X'30C00800015073310001', 1), (4, X'507331', 1);"
                  "INSERT INTO document_fields VALUES (4, 'shifts', 'x' || char(30) || 'y', 0);";
        QTest::newRow("4: one tier of entries") << 4
                                                << meta + counts + unnamed
                + "INSERT INTO document_index VALUES (1, X'507331', 1), (2, X'30C008', 1),"
                  " (3, X'30C00800015073310001', 1);";
    }

    void olderFileIsMigrated()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, layout);
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        database->exec(layout.constData());
        // The version is written after the layout has created its table and before the store is
        // constructed, so the store meets a complete older file when it opens it.
        database->prepare("INSERT INTO document_meta VALUES ('schema_version', ?1)").bind(1, version).run();

        DocumentStore store(database);
        const QuerySpec day{QStringLiteral("shifts"), {{"day", FilterOp::Equal, 3}}, {}, {}};
        const QuerySpec both{
            QStringLiteral("shifts"), {{"salon", FilterOp::Equal, "s1"}, {"day", FilterOp::Equal, 3}}, {}, {}};
        const QuerySpec all{QStringLiteral("shifts"), {}, {}, {}};
        // Three ways to an answer are tried: one field, two fields together, and the whole
        // collection. The count of 1 for the last also shows that the document in
        // "shifts/a/breaks" is not counted as one of "shifts".
        for (const QuerySpec &query : {day, both, all}) {
            QCOMPARE(paths(store.query(query, QueryMatcher(query))), QStringList{"a"});
            QCOMPARE(store.count(query, QueryMatcher(query)), qint64(1));
        }
        // Day goes from 3 to 5 over an entry that was made before or during the migration. Both
        // queries ask for day 3, so a leftover entry must not bring the document back.
        store.transaction([&] { store.put({"shifts/a", {{"salon", "s1"}, {"day", 5}}, {}, {}}); });
        QCOMPARE(paths(store.query(both, QueryMatcher(both))), QStringList{});
        QCOMPARE(paths(store.query(day, QueryMatcher(day))), QStringList{});
        // The document in the nested collection is touched by no query here; it has to survive the
        // conversion of the documents table.
        QVERIFY(store.get("shifts/a/breaks/b"));
        auto stored = database->prepare("SELECT value FROM document_meta WHERE key = 'schema_version'");
        QVERIFY(stored.step());
        QCOMPARE(stored.int64(0), qint64(5));
        // Only the version 3 layout puts an entry under field id 4; opening the file must have
        // removed it.
        auto unread = database->prepare("SELECT count(*) FROM document_index WHERE field_id = 4");
        QVERIFY(unread.step());
        QCOMPARE(unread.int64(0), qint64(0));
    }

    // Writes keep entries only for the fields that queries have filtered on; a field gets its
    // entries from the documents already there, and another connection that opened the file
    // before keeps them up to date from then on (single fields and composites alike).
    void fieldIsIndexedFromItsFirstQuery()
    {
        // A real file is needed: two connections to ":memory:" would not share their data.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString file = directory.filePath(QStringLiteral("store.db"));
        DocumentStore writer(SqliteDatabase::open(file));
        // The connection is kept in a variable of its own because the test also reads the table of
        // indexed fields directly through it.
        const auto reading = SqliteDatabase::open(file);
        DocumentStore reader(reading);
        const auto put = [&](const QString &path, ValueMap fields) {
            writer.transaction([&] { writer.put({path, fields, {}, {}}); });
        };
        put("shifts/a", {{"salon", "s1"}, {"day", 3}, {"note", "x"}});
        put("shifts/b", {{"salon", "s2"}, {"day", 3}});
        {
            // The block keeps the statement short-lived. In SQLite a SELECT that still stands on a
            // row holds its connection's read transaction open, and the other connection is about
            // to write.
            auto indexed = reading->prepare("SELECT count(*) FROM document_fields WHERE collection = 'shifts'");
            QVERIFY(indexed.step());
            QCOMPARE(indexed.int64(0), qint64(0));
        }

        const QuerySpec salon{QStringLiteral("shifts"), {{"salon", FilterOp::Equal, "s1"}}, {}, {}};
        const QuerySpec from{
            QStringLiteral("shifts"), {{"salon", FilterOp::Equal, "s1"}, {"day", FilterOp::GreaterOrEqual, 2}}, {}, {}};
        // These queries run on the reader, so it is the reader that has the fields indexed: salon
        // alone, then salon with day. The writer opened the file earlier and has to notice this
        // before its next write.
        QCOMPARE(paths(reader.query(salon, QueryMatcher(salon))), QStringList{"a"});
        QCOMPARE(paths(reader.query(from, QueryMatcher(from))), QStringList{"a"});

        put("shifts/c", {{"salon", "s1"}, {"day", 4}});
        // a keeps its salon but falls below day 2. It therefore stays in the first query's result
        // and leaves the second's, which shows whether the writer keeps up the single field and
        // the composite separately.
        put("shifts/a", {{"salon", "s1"}, {"day", 1}});
        // The parentheses are for the preprocessor, which would otherwise split the macro's
        // argument at the comma inside the braces.
        QCOMPARE(paths(reader.query(salon, QueryMatcher(salon))), (QStringList{"a", "c"}));
        QCOMPARE(reader.count(salon, QueryMatcher(salon)), qint64(2));
        QCOMPARE(paths(reader.query(from, QueryMatcher(from))), QStringList{"c"});
        QCOMPARE(reader.count(from, QueryMatcher(from)), qint64(1));
        writer.transaction([&] { writer.remove("shifts/c"); });
        QCOMPARE(reader.count(salon, QueryMatcher(salon)), qint64(1));
        QCOMPARE(paths(reader.query(from, QueryMatcher(from))), QStringList{});
    }

    // The index follows rewrites and deletions.
    void indexFollowsChanges()
    {
        // No document of the shared store has a score, so the lists below depend only on what this
        // test writes.
        const QuerySpec query = where({{"score", FilterOp::Equal, 7}});
        const QueryMatcher matcher(query);
        m_store->transaction([&] { m_store->put({"items/p", {{"score", 7}}, {}, {}}); });
        QCOMPARE(paths(m_store->query(query, matcher)), QStringList{"p"});
        m_store->transaction([&] { m_store->put({"items/p", {{"score", 8}}, {}, {}}); });
        QCOMPARE(paths(m_store->query(query, matcher)), QStringList{});
        // Written back to 7 and then deleted, with no query in between: the entry made by the
        // rewrite has to go with the document.
        m_store->transaction([&] { m_store->put({"items/p", {{"score", 7}}, {}, {}}); });
        m_store->transaction([&] { m_store->remove("items/p"); });
        QCOMPARE(paths(m_store->query(query, matcher)), QStringList{});
        QVERIFY(!m_store->get("items/p"));

        // Array elements and nested fields lose their entries with the value that held them.
        const QuerySpec element = where({{"marks", FilterOp::ArrayContains, "m1"}});
        const QuerySpec nested = where({{"o.k", FilterOp::Equal, "v"}});
        m_store->transaction([&] {
            m_store->put({"items/p", {{"marks", ValueList{"m1", "m2"}}, {"o", ValueMap{{"k", "v"}}}}, {}, {}});
        });
        QCOMPARE(paths(m_store->query(element, QueryMatcher(element))), QStringList{"p"});
        // The rewrite replaces all fields: of marks only "m2" is left, and the map o is gone. Both
        // queries must come back empty although the document still exists.
        m_store->transaction([&] { m_store->put({"items/p", {{"marks", ValueList{"m2"}}}, {}, {}}); });
        QCOMPARE(paths(m_store->query(element, QueryMatcher(element))), QStringList{});
        QCOMPARE(paths(m_store->query(nested, QueryMatcher(nested))), QStringList{});
        m_store->transaction([&] { m_store->remove("items/p"); });

        // A wide document: dozens of entries, some of them repeated, each found and each removed.
        ValueList wide{"w0", "w0"};
        // "w0" stands twice in the list, followed by "w1" to "w39": 41 elements with 40 different
        // values. The query for "w0" must still return the document once.
        for (int i = 1; i < 40; ++i)
            wide.append(QStringLiteral("w%1").arg(i));
        ValueMap fields{{"wide", wide}};
        for (int i = 0; i < 20; ++i)
            fields.insert(QStringLiteral("f%1").arg(i), i);
        m_store->transaction([&] { m_store->put({"items/w", fields, {}, {}}); });
        for (int i = 0; i < 40; ++i) {
            const QuerySpec contains = where({{"wide", FilterOp::ArrayContains, QStringLiteral("w%1").arg(i)}});
            QCOMPARE(paths(m_store->query(contains, QueryMatcher(contains))), QStringList{"w"});
        }
        // Asks for the last and the first of the numbered fields together, so both ends of the
        // wide document have to be reachable.
        const QuerySpec last = where({{"f19", FilterOp::Equal, 19}, {"f0", FilterOp::Equal, 0}});
        QCOMPARE(m_store->count(last, QueryMatcher(last)), qint64(1));
        m_store->transaction([&] { m_store->remove("items/w"); });
        QCOMPARE(m_store->count(last, QueryMatcher(last)), qint64(0));
    }

    // Inside one transaction, a read finds the documents written before it through the index,
    // and a document rewritten or removed there keeps no entry of its earlier fields.
    void indexFollowsWritesInsideTransaction()
    {
        const QuerySpec seven = where({{"rank", FilterOp::Equal, 7}});
        const QuerySpec eight = where({{"rank", FilterOp::Equal, 8}});
        // Both queries run before the transaction, so rank is already indexed when the writes
        // inside it come and they have to make the entries themselves.
        QCOMPARE(paths(m_store->query(seven, QueryMatcher(seven))), QStringList{}); // indexed from here on
        QCOMPARE(paths(m_store->query(eight, QueryMatcher(eight))), QStringList{});
        m_store->transaction([&] {
            m_store->put({"items/t1", {{"rank", 7}}, {}, {}});
            m_store->put({"items/t2", {{"rank", 7}}, {}, {}});
            // The read takes place before the commit, so entries held back until then would be
            // missed. A failing comparison here returns from the lambda only, not from the test.
            QCOMPARE(paths(m_store->query(seven, QueryMatcher(seven))), (QStringList{"t1", "t2"}));
            QCOMPARE(m_store->count(seven, QueryMatcher(seven)), qint64(2));
            // By the end of the transaction t1 has changed from 7 to 8, and t3 has come and gone.
            // That leaves t2 for 7 and t1 for 8; an entry from an intermediate state would show in
            // one of the two lists.
            m_store->put({"items/t1", {{"rank", 8}}, {}, {}});
            m_store->put({"items/t3", {{"rank", 7}}, {}, {}});
            m_store->remove("items/t3");
        });
        QCOMPARE(paths(m_store->query(seven, QueryMatcher(seven))), QStringList{"t2"});
        QCOMPARE(paths(m_store->query(eight, QueryMatcher(eight))), QStringList{"t1"});
        m_store->transaction([&] {
            m_store->remove("items/t1");
            m_store->remove("items/t2");
        });
        QCOMPARE(m_store->count(seven, QueryMatcher(seven)), qint64(0));
        QCOMPARE(m_store->count(eight, QueryMatcher(eight)), qint64(0));
    }

    // A document's entries are in the tier of recent entries from its commit on, and in the
    // other once enough have come after it: updated or deleted in either, it leaves no entry
    // of its earlier fields behind, and a field indexed meanwhile is read across both tiers.
    void entriesFollowChangesInEitherTier()
    {
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        DocumentStore store(database, 4);
        const auto put = [&](const QString &path, ValueMap fields) {
            store.transaction([&] { store.put({path, fields, {}, {}}); });
        };
        const QuerySpec seven = where({{"rank", FilterOp::Equal, 7}});
        const QuerySpec eight = where({{"rank", FilterOp::Equal, 8}});
        const QuerySpec red = where({{"rank", FilterOp::Equal, 7}, {"tags", FilterOp::ArrayContains, "red"}});
        const QuerySpec ranked = where({{"rank", FilterOp::GreaterOrEqual, 7}});
        const QList<QuerySpec> queries{seven, eight, red, ranked, where({})};
        // The collection is still empty, so this makes no entries but has every later write add
        // one for rank. tags is left out on purpose: the counts below stay at one entry per
        // document.
        checkAgainstScan(store, {seven, eight}); // indexes rank

        put("items/a", {{"rank", 7}, {"tags", ValueList{"red"}}});
        QCOMPARE(recentEntries(*database), qint64(1));
        QCOMPARE(paths(store.query(seven, QueryMatcher(seven))), QStringList{"a"});
        // With a's entry, f0 to f3 bring the recent tier to five. The commit of f4 is the first to
        // find more than four: it moves the five and leaves one, its own.
        for (int i = 0; i < 5; ++i)
            put(QStringLiteral("items/f%1").arg(i), {{"rank", 1}, {"tags", ValueList{"red"}}});
        QCOMPARE(recentEntries(*database), qint64(1)); // the fifth commit moved a's entry, then added its own
        put("items/b", {{"rank", 7}, {"tags", ValueList{"blue"}}});
        QCOMPARE(recentEntries(*database), qint64(2));
        // tags gets its entries now, all in the settled tier, while b's rank is in the recent one.
        QCOMPARE(paths(store.query(red, QueryMatcher(red))), QStringList{"a"});
        checkAgainstScan(store, queries);

        // The two updates remove old entries from different places: a's were moved or made in the
        // settled tier, while b's rank was written after the move. With both at rank 8, nothing
        // may be left for 7.
        put("items/a", {{"rank", 8}, {"tags", ValueList{"red"}}}); // from the settled tier
        put("items/b", {{"rank", 8}, {"tags", ValueList{"red"}}}); // from the recent tier
        QCOMPARE(paths(store.query(seven, QueryMatcher(seven))), QStringList{});
        QCOMPARE(paths(store.query(eight, QueryMatcher(eight))), (QStringList{"a", "b"}));
        QCOMPARE(paths(store.query(red, QueryMatcher(red))), QStringList{});
        checkAgainstScan(store, queries);

        put("items/c", {{"rank", 7}, {"tags", ValueList{"red"}}});
        QCOMPARE(paths(store.query(red, QueryMatcher(red))), QStringList{"c"}); // both entries recent
        QCOMPARE(store.count(red, QueryMatcher(red)), qint64(1));
        // f0 to f2 are rewritten without tags, so their earlier tags entries have to disappear as
        // well. The commits also fill the tiers further; the two checks below make sure that
        // neither is empty when the deletions start.
        for (int i = 0; i < 3; ++i)
            put(QStringLiteral("items/f%1").arg(i), {{"rank", 2}});
        QVERIFY(settledEntries(*database) > 0);
        QVERIFY(recentEntries(*database) > 0);
        store.transaction([&] {
            store.remove("items/a"); // its entries settled
            store.remove("items/c"); // its entries recent
        });
        QCOMPARE(store.count(eight, QueryMatcher(eight)), qint64(1));
        // Of the documents with rank 7 or more only b is left: a and c were just removed, and the
        // f documents have 1 or 2.
        QCOMPARE(paths(store.query(ranked, QueryMatcher(ranked))), QStringList{"b"});
        checkAgainstScan(store, queries);
    }

    // The commit that moves the recent entries and then fails leaves both tiers as they were;
    // the next one moves them.
    void failedCommitMovesNoEntry()
    {
        const auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
        DocumentStore store(database, 4);
        const QuerySpec seven = where({{"rank", FilterOp::Equal, 7}});
        checkAgainstScan(store, {seven});
        // The fifth commit finds four entries, which is not more than the limit, so it moves
        // nothing. Five stay recent, and the next commit is the one that will move them.
        for (int i = 0; i < 5; ++i)
            store.transaction([&] { store.put({QStringLiteral("items/r%1").arg(i), {{"rank", 7}}, {}, {}}); });
        QCOMPARE(recentEntries(*database), qint64(5));
        QCOMPARE(settledEntries(*database), qint64(0));

        // The exception has to leave the transaction for this check to pass. If a comparison
        // inside fails, the lambda returns before the throw and the outer check fails too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.transaction([&] {
            store.put({"items/lost", {{"rank", 7}}, {}, {}});
            QCOMPARE(recentEntries(*database), qint64(1)); // moved, and the new one added
            // Five moved entries and the new one: a count inside the transaction must read both
            // tiers, including what was moved a moment ago.
            QCOMPARE(store.count(seven, QueryMatcher(seven)), qint64(6));
            throw std::runtime_error("stop");
        }));
        QCOMPARE(recentEntries(*database), qint64(5));
        QCOMPARE(settledEntries(*database), qint64(0));
        QCOMPARE(paths(store.query(seven, QueryMatcher(seven))), (QStringList{"r0", "r1", "r2", "r3", "r4"}));
        QCOMPARE(store.count(seven, QueryMatcher(seven)), qint64(5));

        // This commit finds the five entries again, moves them and adds its own. If the store
        // still believed in the move that was rolled back, it would add r5 to the others and leave
        // six recent entries and none settled.
        store.transaction([&] { store.put({"items/r5", {{"rank", 7}}, {}, {}}); });
        QCOMPARE(recentEntries(*database), qint64(1));
        QCOMPARE(settledEntries(*database), qint64(5));
        QCOMPARE(store.count(seven, QueryMatcher(seven)), qint64(6));
    }

    // A store opened on a file with recent entries reads them, and counts them toward their move.
    void reopenedStoreKeepsRecentEntries()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString file = directory.filePath(QStringLiteral("store.db"));
        const QuerySpec seven = where({{"rank", FilterOp::Equal, 7}});
        const QuerySpec both = where({{"rank", FilterOp::Equal, 7}, {"day", FilterOp::GreaterOrEqual, 2}});
        {
            // The first store lives only within this block, so the file is closed and opened again
            // before the second one reads it.
            DocumentStore store(SqliteDatabase::open(file), 4);
            checkAgainstScan(store, {seven, both});
            // Each document adds two entries, so the commits find 0, 2 and 4 of them. None finds
            // more than four, and all six remain recent when the store closes.
            for (int i = 0; i < 3; ++i)
                store.transaction([&] {
                    store.put({QStringLiteral("items/r%1").arg(i), {{"rank", 7}, {"day", i}}, {}, {}});
                });
        }
        const auto database = SqliteDatabase::open(file);
        DocumentStore store(database, 4);
        QCOMPARE(recentEntries(*database), qint64(6)); // rank and the composite, of three documents
        QCOMPARE(paths(store.query(seven, QueryMatcher(seven))), (QStringList{"r0", "r1", "r2"}));
        QCOMPARE(paths(store.query(both, QueryMatcher(both))), QStringList{"r2"});
        QCOMPARE(store.count(both, QueryMatcher(both)), qint64(1));
        // The reopened store finds six entries, more than its limit of four, so this first commit
        // moves them and adds two. Had it started counting at zero, all eight would now be recent.
        store.transaction([&] { store.put({"items/r3", {{"rank", 7}, {"day", 3}}, {}, {}}); });
        QCOMPARE(recentEntries(*database), qint64(2));
        QCOMPARE(settledEntries(*database), qint64(6));
        checkAgainstScan(store, {seven, both});
    }

    // A failed transaction leaves no document and no index entry behind, and the store goes on working.
    void failedTransactionLeavesNothing()
    {
        const QuerySpec query = where({{"fresh", FilterOp::Equal, 1}});
        const QuerySpec all = where({});
        // Taken before the failing write, so the test doesn't depend on how many documents the
        // shared store holds at this point.
        const qint64 stored = m_store->count(all, QueryMatcher(all));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_store->transaction([&] {
            m_store->put({"items/q", {{"fresh", 1}}, {}, {}});
            throw std::runtime_error("stop");
        }));
        QVERIFY(!m_store->get("items/q"));
        QCOMPARE(paths(m_store->query(query, QueryMatcher(query))), QStringList{});
        // Asks for the count of the whole collection, with no filter: a total raised by the failed
        // write and not taken back would show here.
        QCOMPARE(m_store->count(all, QueryMatcher(all)), stored);
        // The same document again, this time committed: nothing left from the failed attempt may
        // get in its way or make it count twice.
        m_store->transaction([&] { m_store->put({"items/q", {{"fresh", 1}}, {}, {}}); });
        QCOMPARE(paths(m_store->query(query, QueryMatcher(query))), QStringList{"q"});
        QCOMPARE(m_store->count(all, QueryMatcher(all)), stored + 1);
        m_store->transaction([&] { m_store->remove("items/q"); });
        QCOMPARE(m_store->count(all, QueryMatcher(all)), stored);
    }

private:
    // Declared before the store, so it is destroyed after it, members being destroyed in reverse
    // order.
    std::shared_ptr<SqliteDatabase> m_database;
    std::unique_ptr<DocumentStore> m_store;
};

// Runs the tests with a core application, without GUI. The .moc file is included after the class
// because Q_OBJECT stands in a source file, whose generated code must be compiled with it.
QTEST_GUILESS_MAIN(QueryIndexTest)
#include "query_index_test.moc"

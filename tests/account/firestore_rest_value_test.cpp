/*
 * Feeds typed JSON values, shaped as the Firestore REST API sends them, to parseFirestoreValue and
 * checks the cloud::Value that comes back. Each _data slot fills a table of rows, and Qt Test runs
 * the slot of the same name once per row. The rows draw a line between two kinds of bad input: a
 * scalar that cannot be read or a type that is not supported gives a null Value, while a list or
 * map of the wrong shape throws cloud::CloudError.
 */
#include "services/firestore_rest_value.h"

#include "cloud/value_printer.h"

#include "platform/cloud/cloud_error.h"

#include <QJsonDocument>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Stops the whole run on bad JSON or a top level that is not an object, so a typo in a row cannot
// pass for a decoding result.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (!document.isObject())
        qFatal("bad test JSON: %s", text);
    return document.object();
}

// Microseconds are added after the conversion because QTime holds milliseconds at best.
Value at(QDate date, QTime time, int micros = 0)
{
    const cloud::Timestamp whole = cloud::Timestamp::fromDateTime(QDateTime(date, time, Qt::UTC));
    return cloud::Timestamp::fromMicros(whole.toMicros() + micros);
}

} // namespace

class FirestoreRestValueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodes_data();
    void decodes();
    void refusesMalformedNesting_data();
    void refusesMalformedNesting();
};

void FirestoreRestValueTest::decodes_data()
{
    QTest::addColumn<QJsonObject>("typed");
    QTest::addColumn<Value>("expected");

    QTest::newRow("text") << json(R"({"stringValue": "Amina"})") << Value("Amina");
    QTest::newRow("empty text") << json(R"({"stringValue": ""})") << Value("");
    QTest::newRow("yes") << json(R"({"booleanValue": true})") << Value(true);
    QTest::newRow("integer as text") << json(R"({"integerValue": "42"})") << Value(42);
    QTest::newRow("negative integer") << json(R"({"integerValue": "-7"})") << Value(-7);
    // Close to 2^63, a detour through double would round this to 9223372036854775808, which no
    // longer fits in qint64.
    QTest::newRow("largest integer") << json(R"({"integerValue": "9223372036854775807"})")
                                     << Value(qint64(9223372036854775807LL));
    // Leading digits do not count: the result is null, not 4.
    QTest::newRow("unreadable integer") << json(R"({"integerValue": "4x2"})") << Value();
    QTest::newRow("integer as number") << json(R"({"integerValue": 42})") << Value(42);
    // A JSON number is taken as an integer only when it is whole; 42.5 is neither rounded nor cut
    // to 42.
    QTest::newRow("integer with a fraction") << json(R"({"integerValue": 42.5})") << Value();
    QTest::newRow("real") << json(R"({"doubleValue": 4.5})") << Value(4.5);
    QTest::newRow("whole real stays real") << json(R"({"doubleValue": 2.0})") << Value(2.0);
    QTest::newRow("null") << json(R"({"nullValue": null})") << Value();
    QTest::newRow("UTC time") << json(R"({"timestampValue": "2024-03-01T09:30:00Z"})")
                              << at(QDate(2024, 3, 1), QTime(9, 30));
    // 123456 microseconds are 123 ms and 456 µs, so a parser stopping at QDateTime's milliseconds
    // would lose the 456.
    QTest::newRow("microseconds kept") << json(R"({"timestampValue": "2024-03-01T09:30:00.123456Z"})")
                                       << at(QDate(2024, 3, 1), QTime(9, 30), 123456);
    // 09:30 on a clock one hour ahead of UTC is 08:30 UTC.
    QTest::newRow("time with offset") << json(R"({"timestampValue": "2024-03-01T09:30:00+01:00"})")
                                      << at(QDate(2024, 3, 1), QTime(8, 30));
    // The tests run in Paris: a time without offset is read there.
    QTest::newRow("local time") << json(R"({"timestampValue": "2024-03-01T09:30:00"})")
                                << at(QDate(2024, 3, 1), QTime(8, 30));
    QTest::newRow("unreadable time") << json(R"({"timestampValue": "1st of March"})") << Value();
    // A missing "values" member means an empty list, which must stay distinct from null.
    QTest::newRow("list without values") << json(R"({"arrayValue": {}})") << Value(ValueList{});
    // The unsupported point becomes a null element instead of being dropped, so later elements
    // would keep their positions.
    QTest::newRow("list") << json(R"({"arrayValue": {"values": [{"stringValue": "a"}, {"integerValue": "1"},
                                     {"geoPointValue": {"latitude": 1, "longitude": 2}}]}})")
                          << Value(ValueList{Value("a"), Value(1), Value()});
    QTest::newRow("map without fields") << json(R"({"mapValue": {}})") << Value(ValueMap{});
    QTest::newRow("nested map") << json(R"({"mapValue": {"fields": {"city": {"stringValue": "Rabat"},
                                           "tags": {"arrayValue": {"values": [{"booleanValue": false}]}}}}})")
                                << Value(ValueMap{{QStringLiteral("city"), Value("Rabat")},
                                                  {QStringLiteral("tags"), Value(ValueList{Value(false)})}});
    QTest::newRow("geographic point") << json(R"({"geoPointValue": {"latitude": 34.0, "longitude": -6.8}})") << Value();
    QTest::newRow("reference") << json(R"({"referenceValue": "projects/p/databases/(default)/documents/salons/s1"})")
                               << Value();
    QTest::newRow("bytes") << json(R"({"bytesValue": "AAE="})") << Value();
    QTest::newRow("no member") << json(R"({})") << Value();
    // QJsonObject keeps its keys sorted, so "integerValue" comes first; the expected "x" shows
    // that the parser's own order of checks decides.
    QTest::newRow("text tried before integer") << json(R"({"integerValue": "1", "stringValue": "x"})") << Value("x");
    // Taken as it is; the record's type check refuses it later.
    QTest::newRow("number under stringValue") << json(R"({"stringValue": 5})") << Value(5.0);
}

void FirestoreRestValueTest::decodes()
{
    QFETCH(QJsonObject, typed);
    QFETCH(Value, expected);
    QCOMPARE(parseFirestoreValue(typed), expected);
}

void FirestoreRestValueTest::refusesMalformedNesting_data()
{
    QTest::addColumn<QJsonObject>("typed");
    // The element is a bare 1 where a typed object such as {"integerValue": "1"} is required.
    QTest::newRow("list element not an object") << json(R"({"arrayValue": {"values": [1]}})");
    QTest::newRow("map entry not an object") << json(R"({"mapValue": {"fields": {"a": "x"}}})");
    QTest::newRow("values not a list") << json(R"({"arrayValue": {"values": "x"}})");
}

void FirestoreRestValueTest::refusesMalformedNesting()
{
    QFETCH(QJsonObject, typed);
    // Passes only if the exception is a CloudError or derives from it; a normal return fails the
    // row.
    QVERIFY_THROWS_EXCEPTION(cloud::CloudError, parseFirestoreValue(typed));
}

QTEST_GUILESS_MAIN(FirestoreRestValueTest)
#include "firestore_rest_value_test.moc"

/*
 * Runs cloud values through two readers of a typed JSON form, where a member name such as
 * integerValue tells the type of its content. The lenient reader gets hand-written JSON: it must
 * turn scalars it cannot read into null, yet throw on containers of the wrong shape. The strict
 * reader gets what encodeValue wrote and must return the same value, which written again gives the
 * same text. The _data functions fill the rows that their namesakes fetch, one row per run.
 */
#include "cloud/value_printer.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/rest_json.h"
#include "platform/json/json_reader.h"
#include "platform/json/json_writer.h"

#include <QTest>
#include <cmath>
#include <limits>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using json::JsonValue;

// Lets JsonValue be a column type in the test tables. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(json::JsonValue)

namespace {

JsonValue parsed(const char *text)
{
    return json::parseJson(QByteArray(text));
}

// Builds an expected time in UTC. The microseconds are added apart because QTime stops at
// milliseconds: 123456 on top of 09:30 gives 09:30:00.123456.
Value at(QDate date, QTime time, int micros = 0)
{
    const cloud::Timestamp whole = cloud::Timestamp::fromDateTime(QDateTime(date, time, Qt::UTC));
    return cloud::Timestamp::fromMicros(whole.toMicros() + micros);
}

} // namespace

class RestJsonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodes_data();
    void decodes();
    void refusesMalformedNesting_data();
    void refusesMalformedNesting();
    void strictReadingGivesBackWhatWasWritten_data();
    void strictReadingGivesBackWhatWasWritten();
};

// The forgiving reading of the profile fallback.
void RestJsonTest::decodes_data()
{
    QTest::addColumn<JsonValue>("typed");
    QTest::addColumn<Value>("expected");

    QTest::newRow("text") << parsed(R"({"stringValue": "Amina"})") << Value("Amina");
    QTest::newRow("empty text") << parsed(R"({"stringValue": ""})") << Value("");
    QTest::newRow("yes") << parsed(R"({"booleanValue": true})") << Value(true);
    QTest::newRow("integer as text") << parsed(R"({"integerValue": "42"})") << Value(42);
    QTest::newRow("negative integer") << parsed(R"({"integerValue": "-7"})") << Value(-7);
    // This is 2^63 - 1, which no double holds exactly. Read through a double it would round up to
    // 2^63, so the digits must be parsed as an integer.
    QTest::newRow("largest integer") << parsed(R"({"integerValue": "9223372036854775807"})")
                                     << Value(qint64(9223372036854775807LL));
    QTest::newRow("unreadable integer") << parsed(R"({"integerValue": "4x2"})") << Value();
    QTest::newRow("integer as number") << parsed(R"({"integerValue": 42})") << Value(42);
    // A plain number is accepted only when whole: 42 above is read, while 42.5 becomes null
    // instead of being cut to 42.
    QTest::newRow("integer with a fraction") << parsed(R"({"integerValue": 42.5})") << Value();
    QTest::newRow("real") << parsed(R"({"doubleValue": 4.5})") << Value(4.5);
    QTest::newRow("whole real stays real") << parsed(R"({"doubleValue": 2.0})") << Value(2.0);
    QTest::newRow("null") << parsed(R"({"nullValue": null})") << Value();
    QTest::newRow("UTC time") << parsed(R"({"timestampValue": "2024-03-01T09:30:00Z"})")
                              << at(QDate(2024, 3, 1), QTime(9, 30));
    QTest::newRow("microseconds kept") << parsed(R"({"timestampValue": "2024-03-01T09:30:00.123456Z"})")
                                       << at(QDate(2024, 3, 1), QTime(9, 30), 123456);
    // 09:30 one hour ahead of UTC is 08:30 UTC. The local row below expects the same because Paris
    // is still on winter time on 1 March; a summer date would give 07:30.
    QTest::newRow("time with offset") << parsed(R"({"timestampValue": "2024-03-01T09:30:00+01:00"})")
                                      << at(QDate(2024, 3, 1), QTime(8, 30));
    // The tests run in Paris: a time without offset is read there.
    QTest::newRow("local time") << parsed(R"({"timestampValue": "2024-03-01T09:30:00"})")
                                << at(QDate(2024, 3, 1), QTime(8, 30));
    QTest::newRow("unreadable time") << parsed(R"({"timestampValue": "1st of March"})") << Value();
    // A missing values member means an empty list, not null; a map without fields is treated
    // alike.
    QTest::newRow("list without values") << parsed(R"({"arrayValue": {}})") << Value(ValueList{});
    // The point cannot be read leniently, but it leaves a null in its place, so the list keeps
    // three elements and their positions.
    QTest::newRow("list") << parsed(R"({"arrayValue": {"values": [{"stringValue": "a"}, {"integerValue": "1"},
                                     {"geoPointValue": {"latitude": 1, "longitude": 2}}]}})")
                          << Value(ValueList{Value("a"), Value(1), Value()});
    QTest::newRow("map without fields") << parsed(R"({"mapValue": {}})") << Value(ValueMap{});
    QTest::newRow("nested map") << parsed(R"({"mapValue": {"fields": {"city": {"stringValue": "Rabat"},
                                           "tags": {"arrayValue": {"values": [{"booleanValue": false}]}}}}})")
                                << Value(ValueMap{{QStringLiteral("city"), Value("Rabat")},
                                                  {QStringLiteral("tags"), Value(ValueList{Value(false)})}});
    // Points, references and bytes all become null here, whereas the strict round trip has to keep
    // them.
    QTest::newRow("geographic point") << parsed(R"({"geoPointValue": {"latitude": 34.0, "longitude": -6.8}})")
                                      << Value();
    QTest::newRow("reference") << parsed(R"({"referenceValue": "projects/p/databases/(default)/documents/salons/s1"})")
                               << Value();
    QTest::newRow("bytes") << parsed(R"({"bytesValue": "AAE="})") << Value();
    QTest::newRow("no member") << parsed(R"({})") << Value();
    // The decoder's own order decides, not the order in the text: integerValue comes first here,
    // yet "x" wins over 1.
    QTest::newRow("text tried before integer") << parsed(R"({"integerValue": "1", "stringValue": "x"})") << Value("x");
    // Taken as it is; the record's type check refuses it later.
    QTest::newRow("number under stringValue") << parsed(R"({"stringValue": 5})") << Value(5.0);
}

void RestJsonTest::decodes()
{
    QFETCH(JsonValue, typed);
    QFETCH(Value, expected);
    QCOMPARE(cloud::rest_json::decodeValueLeniently(typed, QStringLiteral("v")), expected);
}

// Unlike a bad scalar, a container of the wrong shape may not fade into null, whether the fault
// lies in an entry or in the values member itself.
void RestJsonTest::refusesMalformedNesting_data()
{
    QTest::addColumn<JsonValue>("typed");
    QTest::newRow("list element not an object") << parsed(R"({"arrayValue": {"values": [1]}})");
    QTest::newRow("map entry not an object") << parsed(R"({"mapValue": {"fields": {"a": "x"}}})");
    QTest::newRow("values not a list") << parsed(R"({"arrayValue": {"values": "x"}})");
}

void RestJsonTest::refusesMalformedNesting()
{
    QFETCH(JsonValue, typed);
    QVERIFY_THROWS_EXCEPTION(cloud::CloudError, cloud::rest_json::decodeValueLeniently(typed, QStringLiteral("v")));
}

void RestJsonTest::strictReadingGivesBackWhatWasWritten_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("null") << Value();
    QTest::newRow("false") << Value(false);
    QTest::newRow("smallest integer") << Value(std::numeric_limits<qint64>::min());
    QTest::newRow("whole real stays real") << Value(2.0);
    // The smallest positive double; a writer with too few digits or a reader that flushes tiny
    // numbers would turn it into zero.
    QTest::newRow("smallest real") << Value(5e-324);
    // -0.0 == 0.0 holds for doubles, so a lost sign can slip through a comparison by value.
    QTest::newRow("negative zero") << Value(-0.0);
    // JSON has no number literal for this or for infinity, so both need another spelling that the
    // strict reader understands.
    QTest::newRow("not a number") << Value(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("minus infinity") << Value(-std::numeric_limits<double>::infinity());
    // Finer than a microsecond: a detour through toMicros would leave 123'456'000 of the
    // 123'456'789 nanoseconds.
    QTest::newRow("nanoseconds") << Value(cloud::Timestamp{1'741'338'000, 123'456'789});
    QTest::newRow("text") << Value(QString::fromUtf8("Salé \"ça\"\n\xF0\x9F\x98\x80"));
    // The length is passed because the data starts with a zero byte, where QByteArray would
    // otherwise stop and stay empty.
    QTest::newRow("bytes") << Value::bytes(QByteArray("\x00\xff", 2));
    // The path names no project, though encodeValue is given one; it must come back just as short.
    QTest::newRow("reference") << Value::reference(QStringLiteral("salons/s1/teamMembers/m1"));
    QTest::newRow("point") << Value(cloud::GeoPoint{33.5731, -7.5898});
    QTest::newRow("point at zero") << Value(cloud::GeoPoint{0.0, 0.0});
    QTest::newRow("empty list") << Value(ValueList{});
    QTest::newRow("empty map") << Value(ValueMap{});
    // The keys are deliberately unsorted: a sorting container would return a, m, z.
    QTest::newRow("map order kept") << Value(ValueMap{{QStringLiteral("z"), Value(1)},
                                                      {QStringLiteral("a"), Value(ValueList{Value(ValueMap{})})},
                                                      {QStringLiteral("m"), Value(2.5)}});
}

// Compares the texts first, then the values, since each check can catch a loss that the other
// misses.
void RestJsonTest::strictReadingGivesBackWhatWasWritten()
{
    QFETCH(Value, value);
    const QByteArray text = json::writeJson(cloud::rest_json::encodeValue(value, QStringLiteral("demo")));
    const Value read = cloud::rest_json::decodeValue(json::parseJson(text), QStringLiteral("v"));
    QCOMPARE(json::writeJson(cloud::rest_json::encodeValue(read, QStringLiteral("demo"))), text);
    if (value.type() == Value::Type::Double && std::isnan(value.toDouble()))
        QVERIFY(std::isnan(read.toDouble()));
    else
        QCOMPARE(read, value);
}

QTEST_GUILESS_MAIN(RestJsonTest)
#include "rest_json_test.moc"

/*
 * Checks two byte encodings of cloud values: the stored form, which must give back exactly what
 * went in, and the index key, whose byte order must follow compareValues. Stored-form tests send
 * values through encode and decode or feed hand-built bytes to decodeFields, where damaged input
 * must end in a DataLoss error. Index tests compare keys pair by pair against orderedValues(), a
 * table written in the expected order. Data slots supply rows to the test slot of the same base
 * name, and no slot leaves state for another.
 */
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/index_key.h"
#include "platform/cloud/embedded/value_codec.h"

#include <QTest>
#include <cmath>
#include <limits>

using cloud::Value;
using cloud::ValueMap;
using namespace embedded;

// Qt Test carries column values through the meta-type system, so addColumn<Value> and
// QFETCH(Value, ...) need this. It has to stand at global scope, before their first use.
Q_DECLARE_METATYPE(cloud::Value)

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const qint64 Int64Max = std::numeric_limits<qint64>::max();
const qint64 Int64Min = std::numeric_limits<qint64>::min();

// Flattens the key order of nested maps into comparable strings, so that order is checked on its
// own, whatever == makes of it. A map {"mid": {"y": 1, "b": 2}} gives "mid(y(),b())". Scalars give
// an empty list, and an array gives one string per element, so maps inside arrays are covered too.
QStringList keyOrder(const Value &value)
{
    QStringList order;
    if (value.type() == Value::Type::Map) {
        for (const auto &[key, element] : value.toMap())
            order << key + QLatin1Char('(') + keyOrder(element).join(QLatin1Char(',')) + QLatin1Char(')');
    } else if (value.type() == Value::Type::Array) {
        for (const Value &element : value.toList())
            order << keyOrder(element).join(QLatin1Char(','));
    }
    return order;
}

// Values in the database's order; neighbours on one line compare equal.
QList<QList<Value>> orderedValues()
{
    return {
        {Value()},
        {Value(false)},
        {Value(true)},
        {Value(-std::numeric_limits<double>::infinity())},
        {Value(Int64Min), Value(-9223372036854775808.0)},
        {Value(-1.5)},
        {Value(-1), Value(-1.0)},
        {Value(-0.0), Value(0), Value(0.0)},
        {Value(std::numeric_limits<double>::denorm_min())},
        {Value(1), Value(1.0)},
        {Value(qint64(9007199254740992)), Value(9007199254740992.0)},
        {Value(qint64(9007199254740993))},
        {Value(Int64Max)},
        {Value(9223372036854775808.0)},
        {Value(std::numeric_limits<double>::infinity())},
        {Value(cloud::Timestamp{-1, 999'999'999})},
        {Value(cloud::Timestamp{0, 0})},
        {Value(cloud::Timestamp{0, 1000})},
        {Value(cloud::Timestamp{1'700'000'000, 5})},
        {Value("")},
        {Value("A")},
        {Value("a")},
        {Value(QString::fromUtf8("a\0b", 3))},
        {Value("ab")},
        {Value("\u00e9")},
        {Value("\uffff")},
        {Value("\U0001F600")},
        {Value::bytes(QByteArray())},
        {Value::bytes(QByteArray("\x00", 1))},
        {Value::bytes(QByteArray("\x00\x01", 2))},
        {Value::bytes(QByteArray("\xff", 1))},
        {Value::reference("a/b")},
        {Value::reference("a/b/c/d")},
        {Value::reference("a/c")},
        {Value::reference("a-/b")},
        {Value::reference("b/a")},
        {Value(cloud::GeoPoint{-10, 5})},
        {Value(cloud::GeoPoint{-10, 6})},
        {Value(cloud::GeoPoint{0, -180})},
    };
}

} // namespace

// Qt Test runs the private slots and calls a test slot once for each row of its _data slot. The
// names in addColumn must match the variables in QFETCH, and so must the types, or the fetch fails
// at run time.
class ValueCodecTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows pair values that a loose codec would merge: integer 2 with double 2.0, zero with
    // negative zero, empty string with empty bytes. The nan row passes only if Value's == holds
    // NaN equal to itself, unlike == on doubles.
    void roundTrip_data()
    {
        QTest::addColumn<Value>("value");
        QTest::newRow("null") << Value();
        QTest::newRow("false") << Value(false);
        QTest::newRow("true") << Value(true);
        QTest::newRow("zero") << Value(0);
        QTest::newRow("int64 min") << Value(Int64Min);
        QTest::newRow("int64 max") << Value(Int64Max);
        QTest::newRow("integer 2") << Value(2);
        QTest::newRow("double 2.0") << Value(2.0);
        QTest::newRow("negative zero") << Value(-0.0);
        QTest::newRow("nan") << Value(kNaN);
        QTest::newRow("infinity") << Value(-std::numeric_limits<double>::infinity());
        QTest::newRow("denormal") << Value(std::numeric_limits<double>::denorm_min());
        QTest::newRow("timestamp nanos") << Value(cloud::Timestamp{1'765'791'000, 123'456'789});
        QTest::newRow("timestamp before 1970") << Value(cloud::Timestamp{-62'135'596'800, 999'999'999});
        QTest::newRow("string") << Value(
            QStringLiteral("Salon \u00e9l\u00e9gance \U0001F487 \u0627\u0644\u0635\u0627\u0644\u0648\u0646"));
        QTest::newRow("empty string") << Value("");
        QTest::newRow("string with nul") << Value(QString(QChar(0)) + QStringLiteral("x"));
        QTest::newRow("bytes") << Value::bytes(QByteArray("\x00\xff\x80 bytes", 10));
        QTest::newRow("empty bytes") << Value::bytes(QByteArray());
        QTest::newRow("reference") << Value::reference(QStringLiteral("salons/abc/teamMembers/x"));
        QTest::newRow("geopoint") << Value(cloud::GeoPoint{33.5731, -7.5898});
        QTest::newRow("empty array") << Value(cloud::ValueList());
        QTest::newRow("mixed array") << Value(
            cloud::ValueList{1, 1.0, "1", Value(), cloud::ValueList{true}, ValueMap{{"z", 1}, {"a", 2}}});
        QTest::newRow("empty map") << Value(ValueMap());
        QTest::newRow("map order kept") << Value(
            ValueMap{{"zeta", 1}, {"alpha", 2}, {"mid", ValueMap{{"y", kNaN}, {"b", -0.0}}}});
        QTest::newRow("deep nesting") << Value(
            ValueMap{{"a", ValueMap{{"b", ValueMap{{"c", cloud::ValueList{ValueMap{{"d", Int64Min}}}}}}}}});
        // Keys go in from k39 down to k0, so a decoder that sorted them, or used another path for
        // larger maps and lost their order, would show up in keyOrder.
        ValueMap many;
        for (int i = 0; i < 40; ++i)
            many.insert(QStringLiteral("k%1").arg(39 - i), i);
        QTest::newRow("map of many keys") << Value(many);
    }

    // What no encoder writes, a key given twice, reads as inserting the entries in turn: the
    // key keeps its first place and takes its last value.
    void repeatedKeyKeepsFirstPlaceAndLastValue_data()
    {
        QTest::addColumn<int>("keys");
        QTest::newRow("few keys") << 3;
        QTest::newRow("many keys") << 40;
    }

    // Builds the bytes by hand, since encoding a ValueMap can't produce a repeated key. With 3
    // keys the data announces 4 entries, k0, k1, k2 and k1 again, and must decode to k0, k1, k2
    // with k1 = 50.
    void repeatedKeyKeepsFirstPlaceAndLastValue()
    {
        QFETCH(int, keys);
        QList<std::pair<QString, qint64>> entries;
        for (int i = 0; i < keys; ++i)
            entries.append({QStringLiteral("k%1").arg(i), i});
        entries.append({QStringLiteral("k1"), 50});
        QByteArray data("\x01", 1);
        // One byte is enough for the count only while it stays below 128, where a varint needs no
        // continuation bit; the larger row has 41 entries.
        data += char(entries.size());
        ValueMap expected;
        for (const auto &[key, number] : std::as_const(entries)) {
            // Each entry is key length, key, tag and number: k1 with 50 becomes 02 6b 31 03 64 in
            // hex, as zigzag turns 50 into 100. The length counts characters, which equals the
            // byte count because the keys are ASCII.
            data += char(key.size()) + key.toLatin1();
            data += QByteArray(1, '\x03') + char(2 * number); // an integer below 64, zigzag encoded in one byte
            expected.insert(key, number);
        }
        const ValueMap decoded = ValueCodec::decodeFields(data);
        QCOMPARE(decoded.keys(), expected.keys());
        QVERIFY(decoded == expected);
        QCOMPARE(decoded.value(QStringLiteral("k1")).toInteger(), 50);
    }

    void roundTrip()
    {
        QFETCH(Value, value);
        const QByteArray encoded = ValueCodec::encode(value);
        const Value decoded = ValueCodec::decode(encoded);
        // The type is compared separately because numeric comparison crosses types: compareValues
        // puts 1 and 1.0 level, yet a stored integer must not come back as a double.
        QCOMPARE(decoded.type(), value.type());
        QVERIFY(decoded == value);
        QCOMPARE(keyOrder(decoded), keyOrder(value));
        // The encoding holds every bit (the sign of zero, NaN, key order): decoding and encoding again changes nothing.
        QCOMPARE(ValueCodec::encode(decoded), encoded);
        // -0.0 and 0.0 are equal as doubles, so only the sign bit shows whether a negative zero
        // survived.
        if (value.type() == Value::Type::Double)
            QCOMPARE(std::signbit(decoded.toDouble()), std::signbit(value.toDouble()));

        // Repeats the trip through the document-level pair encodeFields and decodeFields. "second"
        // stands before "first" so that sorted keys would fail, and using the value twice shows
        // that decoding the first field stops exactly where the next begins.
        const ValueMap fields{{"second", value}, {"first", value}};
        const ValueMap decodedFields = ValueCodec::decodeFields(ValueCodec::encodeFields(fields));
        QCOMPARE(decodedFields.keys(), fields.keys());
        QVERIFY(decodedFields == fields);
    }

    // Documents decoded one after another with different texts, and names, in the same places.
    void documentsInTurnKeepTheirOwnTexts()
    {
        const QList<ValueMap> documents{
            {{"status", "upcoming"}, {"name", "Lina"}, {"note", ""}},
            {{"status", "completed"}, {"name", ""}, {"note", "Lina"}},
            {{"status", "upcoming"}, {"label", "Lina"}, {"note", ValueMap{{"status", "x"}}}},
            {{"status", "upcoming"}, {"name", "Lina"}, {"note", ""}},
        };
        // Anything the decoder carries over from one document to the next would surface here:
        // "Lina" moves from name to note, "label" takes the place of "name", and "status" recurs
        // inside a nested map. The second round also decodes each document after all the others
        // have been seen.
        for (int round = 0; round < 2; ++round) {
            for (const ValueMap &document : documents) {
                const ValueMap decoded = ValueCodec::decodeFields(ValueCodec::encodeFields(document));
                QCOMPARE(decoded.keys(), document.keys());
                QVERIFY(decoded == document);
            }
        }
    }

    void damagedDataIsDataLoss_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The truncated and trailing-bytes rows derive from this valid document, so their only
        // flaw is the length. The second one requires decodeFields to insist that the whole input
        // is used up.
        const QByteArray valid = ValueCodec::encodeFields(
            ValueMap{{"name", "Lina"}, {"tags", cloud::ValueList{1, 2}}, {"at", Value(cloud::Timestamp{5, 6})}});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown format") << QByteArray("\x07\x00", 2);
        QTest::newRow("truncated") << valid.left(valid.size() - 3);
        QTest::newRow("trailing bytes") << valid + "x";
        QTest::newRow("unknown tag") << QByteArray("\x01\x01\x01k\x7f", 5);
        // The varint ff ff ff ff 0f is 4294967295, a key length with no bytes behind it. The next
        // row claims 2^63 - 1 entries, so a count has to be checked against the data left before
        // memory is reserved for it.
        QTest::newRow("huge length") << QByteArray("\x01\x01\xff\xff\xff\xff\x0f", 7);
        QTest::newRow("huge count") << QByteArray("\x01\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 10);
        QTest::newRow("endless varint") << QByteArray(12, '\xff');
        // The same varint as nanoseconds lies far above the limit of 999,999,999.
        QTest::newRow("nanos out of range") << QByteArray("\x01\x01\x01k\x05\x00\xff\xff\xff\xff\x0f", 11);
        // Unbounded recursion on input like this could exhaust the stack, which no catch block can
        // turn into an error.
        QByteArray deep("\x01\x01\x01k", 4);
        for (int i = 0; i < 100000; ++i)
            deep += QByteArray("\x0a\x01", 2);
        QTest::newRow("nesting beyond reason") << deep;
    }

    void damagedDataIsDataLoss()
    {
        QFETCH(QByteArray, data);
        try {
            ValueCodec::decodeFields(data);
            QFAIL("decoding succeeded");
        } catch (const cloud::CloudError &error) {
            QCOMPARE(error.code(), cloud::ErrorCode::DataLoss);
        }
    }

    // The index keys sort as compareValues orders, never against it; equal values share one key.
    void indexKeysFollowValueOrder()
    {
        // Flattens the table while remembering each value's line. The failure messages give
        // positions in this flat list, not line ranks: -1.5 is at position 6 but has rank 5,
        // because the line before it holds two values.
        QList<Value> values;
        QList<int> ranks;
        const QList<QList<Value>> groups = orderedValues();
        for (int rank = 0; rank < groups.size(); ++rank) {
            for (const Value &value : groups[rank]) {
                values.append(value);
                ranks.append(rank);
            }
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            QVERIFY(IndexKey::isIndexable(values[i]));
            for (qsizetype j = 0; j < values.size(); ++j) {
                const int expected = ranks[i] < ranks[j] ? -1 : (ranks[i] > ranks[j] ? 1 : 0);
                const int compared = cloud::compareValues(values[i], values[j]);
                // Only the sign of compareValues counts, so its result is reduced to -1, 0 or 1
                // first.
                QVERIFY2((compared > 0) - (compared < 0) == expected,
                         qPrintable(QStringLiteral("compareValues disagrees with the table at %1, %2").arg(i).arg(j)));
                const QByteArray a = IndexKey::encode(values[i]);
                const QByteArray b = IndexKey::encode(values[j]);
                // Values of different rank may share a key, as 9007199254740992 and
                // 9007199254740993 would once rounded to a double, but their keys may never be
                // reversed. Equal values need identical keys, or a lookup for 1 would miss a
                // stored 1.0.
                const bool ok = expected < 0 ? a <= b : (expected > 0 ? a >= b : a == b);
                QVERIFY2(ok, qPrintable(QStringLiteral("keys out of order for rows %1 and %2").arg(i).arg(j)));
            }
            // The type's key range includes its start and excludes its end, so a scan between the
            // two bounds meets each listed value of that type.
            QVERIFY(IndexKey::typeStart(values[i]) <= IndexKey::encode(values[i]));
            QVERIFY(IndexKey::encode(values[i]) < IndexKey::typeEnd(values[i]));
        }
    }

    // Distinct neighbours keep distinct keys where a double can tell them apart.
    void indexKeysStayStrictWhereExact_data()
    {
        QTest::addColumn<Value>("lower");
        QTest::addColumn<Value>("higher");
        QTest::newRow("integers") << Value(41) << Value(42);
        QTest::newRow("integer and double") << Value(1) << Value(1.5);
        QTest::newRow("microseconds") << Value(cloud::Timestamp{10, 1000}) << Value(cloud::Timestamp{10, 2000});
        QTest::newRow("whole second and a nanosecond")
            << Value(cloud::Timestamp{10, 0}) << Value(cloud::Timestamp{10, 1});
        QTest::newRow("zero and the smallest double") << Value(0) << Value(5e-324);
        QTest::newRow("false and true") << Value(false) << Value(true);
        QTest::newRow("geopoint longitudes") << Value(cloud::GeoPoint{1, 0}) << Value(cloud::GeoPoint{1, 5e-324});
        QTest::newRow("string prefix") << Value("ab") << Value("abc");
        QTest::newRow("utf-8 order, not utf-16") << Value("\uffff") << Value("\U0001F600");
        QTest::newRow("reference segments") << Value::reference("a/b") << Value::reference("a-/b");
    }

    void indexKeysStayStrictWhereExact()
    {
        QFETCH(Value, lower);
        QFETCH(Value, higher);
        // Confirms first that the row itself is in order, so a failure on the next line points at
        // the keys.
        QVERIFY(cloud::compareValues(lower, higher) < 0);
        QVERIFY(IndexKey::encode(lower) < IndexKey::encode(higher));
    }

    // The array and the map hold only the integer 1, which is indexable by itself, so it is the
    // container that rules them out.
    void arraysMapsAndNaNAreNotIndexed()
    {
        QVERIFY(!IndexKey::isIndexable(Value(kNaN)));
        QVERIFY(!IndexKey::isIndexable(Value(cloud::ValueList{1})));
        QVERIFY(!IndexKey::isIndexable(Value(ValueMap{{"a", 1}})));
    }
};

// Runs the slots under a QCoreApplication, without a display. The moc include after it is needed
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ValueCodecTest)
#include "value_codec_test.moc"

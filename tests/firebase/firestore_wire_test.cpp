/*
 * Holds the hand-written Firestore codec against protobuf's generated classes. Values and commit
 * requests are encoded by hand and parsed by the generated code; values and documents go the other
 * way, serialized by the generated code and decoded by hand. A mistake made alike in the encoder
 * and the decoder would pass a plain round trip, but not this. Map order is the exception, tested
 * with the codec alone.
 */
#include "cloud/value_printer.h"

#include "platform/cloud/firebase/resource_names.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/wire_writer.h"
#include "platform/cloud/firebase/write_conversion.h"

#include "google/firestore/v1/document.pb.h"
#include "google/firestore/v1/firestore.pb.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace cloud;
namespace v1 = google::firestore::v1;

// The documents a test reads were written by protobuf's generated code on the server side;
// the hand-written codec must agree with it field for field.
class FirestoreWireTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodedValueParses_data();
    void encodedValueParses();
    void roundTripKeepsMapOrder();
    void decodesGeneratedDocument();
    void commitCarriesVersionPreconditions();

private:
    // The full names expected below, projects/demo/databases/(default)/documents/..., are spelled
    // out from these two parts, so a change here has to be made there too.
    const firebase::ResourceNames m_names{QStringLiteral("demo"), QStringLiteral("(default)")};
};

void FirestoreWireTest::encodedValueParses_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected"); // protobuf's text form of the parsed message

    QTest::newRow("null") << Value() << "null_value: NULL_VALUE";
    // The kinds of a value form a oneof, whose members are written even at their default. An
    // encoder that skipped false, 0 or an empty list, as proto3 does for plain fields, would send
    // a value with no kind at all.
    QTest::newRow("false is still set") << Value(false) << "boolean_value: false";
    QTest::newRow("zero integer is still set") << Value(0) << "integer_value: 0";
    QTest::newRow("negative integer") << Value(std::numeric_limits<qint64>::min())
                                      << "integer_value: -9223372036854775808";
    QTest::newRow("whole double stays a double") << Value(2.0) << "double_value: 2";
    QTest::newRow("negative zero") << Value(-0.0) << "double_value: -0";
    // Nanoseconds count forward from the second even before the epoch: -1 s + 0.999999 s is one
    // microsecond before it.
    QTest::newRow("timestamp before the epoch")
        << Value(Timestamp{-1, 999999000}) << "timestamp_value { seconds: -1 nanos: 999999000 }";
    // The text form shows bytes outside ASCII in octal: C3 A9, the UTF-8 of é, becomes \303\251.
    QTest::newRow("string") << Value("\xC3\xA9t\xC3\xA9") << "string_value: \"\\303\\251t\\303\\251\"";
    // The length is given because the first byte is zero, where a C string would end.
    QTest::newRow("bytes") << Value::bytes(QByteArray("\x00\xFF", 2)) << "bytes_value: \"\\000\\377\"";
    QTest::newRow("reference is a full name")
        << Value::reference("salons/abc")
        << "reference_value: \"projects/demo/databases/(default)/documents/salons/abc\"";
    QTest::newRow("geopoint") << Value(GeoPoint{33.5, -6.25}) << "geo_point_value { latitude: 33.5 longitude: -6.25 }";
    QTest::newRow("empty list is still set") << Value(ValueList{}) << "array_value { }";
    QTest::newRow("list") << Value(ValueList{1, "x"})
                          << "array_value { values { integer_value: 1 } values { string_value: \"x\" } }";
    QTest::newRow("map") << Value(ValueMap{{"k", true}})
                         << "map_value { fields { key: \"k\" value { boolean_value: true } } }";
}

void FirestoreWireTest::encodedValueParses()
{
    QFETCH(Value, value);
    QFETCH(QString, expected);
    v1::Value parsed;
    QVERIFY(parsed.ParseFromString(firebase::encodeValue(value, m_names)));
    QCOMPARE(QString::fromStdString(parsed.ShortDebugString()), expected);
    // The way back starts from bytes the generated code wrote, not from the encoder's own output.
    const Value decoded = firebase::decodeValue(parsed.SerializeAsString(), m_names);
    QCOMPARE(decoded, value);
    // Compared by itself, so that a 2.0 coming back as the integer 2 is caught even if the two
    // values count as equal.
    QCOMPARE(decoded.type(), value.type());
    // -0.0 == 0.0 holds for doubles, so only the sign bit tells whether the minus survived.
    if (value.type() == Value::Type::Double)
        QCOMPARE(std::signbit(decoded.toDouble()), std::signbit(value.toDouble()));
}

// Generated protobuf maps keep no order, so the codec both writes and reads here. The keys are out
// of alphabetical order on purpose: zulu, alpha, mike would come back as alpha, mike, zulu from a
// sorting container. The inner map is checked both directly in a field and inside a list.
void FirestoreWireTest::roundTripKeepsMapOrder()
{
    const ValueMap inner{{"zulu", 1}, {"alpha", 2}, {"mike", 3}};
    const ValueMap fields{{"zeta", inner}, {"beta", ValueList{Value(inner)}}, {"alpha", Value()}};
    firebase::WireWriter document;
    firebase::writeDocument(document, QStringLiteral("salons/s1"), fields, m_names);
    const DocumentData decoded = firebase::decodeDocument(document.data(), m_names);
    QCOMPARE(decoded.path, QStringLiteral("salons/s1"));
    QCOMPARE(decoded.fields.keys(), fields.keys());
    QCOMPARE(decoded.fields.value("zeta").toMap().keys(), inner.keys());
    QCOMPARE(decoded.fields.value("beta").toList().first().toMap().keys(), inner.keys());
}

void FirestoreWireTest::decodesGeneratedDocument()
{
    v1::Document document;
    document.set_name("projects/demo/databases/(default)/documents/salons/s1/teamMembers/t1");
    (*document.mutable_fields())["n"].set_integer_value(7);
    (*document.mutable_fields())["nan"].set_double_value(std::numeric_limits<double>::quiet_NaN());
    document.mutable_create_time()->set_seconds(1797327000);
    document.mutable_create_time()->set_nanos(123456000);
    // The nanoseconds stay unset and are thus left off the wire; the decoder must give 0 for them.
    document.mutable_update_time()->set_seconds(1797327001);
    const DocumentData decoded = firebase::decodeDocument(document.SerializeAsString(), m_names);
    QCOMPARE(decoded.path, QStringLiteral("salons/s1/teamMembers/t1"));
    QCOMPARE(decoded.fields.value("n"), Value(7));
    // NaN is unequal even to itself, so a comparison with an expected value could not pass.
    QVERIFY(std::isnan(decoded.fields.value("nan").toDouble()));
    QCOMPARE(decoded.createTime, (Timestamp{1797327000, 123456000}));
    QCOMPARE(decoded.updateTime, (Timestamp{1797327001, 0}));
}

void FirestoreWireTest::commitCarriesVersionPreconditions()
{
    const QList<Write> writes{makeSetWrite("salons/a", {{"n", 1}}), makeUpdateWrite("salons/b", {{"n", 2}}),
                              makeDeleteWrite("salons/c")};
    // Matched to the writes by position: the set and the delete get a version, the update in the
    // middle gets none.
    const QList<std::optional<Timestamp>> updateTimes{Timestamp{1797327000, 123456000}, std::nullopt,
                                                      Timestamp{1797327001, 0}};
    v1::CommitRequest request;
    QVERIFY(request.ParseFromString(firebase::encodeCommitRequest(writes, "tx-1", m_names, updateTimes)));
    QCOMPARE(request.transaction(), std::string("tx-1"));
    QCOMPARE(request.writes_size(), 3);
    const auto &first = request.writes(0).current_document();
    QCOMPARE(first.condition_type_case(), v1::Precondition::kUpdateTime);
    QCOMPARE(first.update_time().seconds(), 1797327000);
    QCOMPARE(first.update_time().nanos(), 123456000);
    // Without a version the write keeps its own precondition.
    QCOMPARE(request.writes(1).current_document().condition_type_case(), v1::Precondition::kExists);
    QVERIFY(request.writes(1).current_document().exists());
    QCOMPARE(request.writes(2).current_document().update_time().seconds(), 1797327001);
    QVERIFY(request.writes(2).has_delete_());
}

QTEST_GUILESS_MAIN(FirestoreWireTest)
#include "firestore_wire_test.moc"

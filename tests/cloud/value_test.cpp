/*
 * Checks the value model and the writes built from it. Values are compared in three separate ways,
 * by sort order, by equivalence and by identity with ==, and the same pair can give a different
 * answer in each. The later tests cover field paths, timestamps, document paths, error texts and
 * the way a write splits its data into fields, mask and transforms. Most tests are tables: a _data
 * method declares the columns and rows, and the method of the same name runs once per row and
 * fetches by column name, so names and types must agree in both.
 */
#include "cloud/value_printer.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/field_value.h"
#include "platform/cloud/path.h"
#include "platform/cloud/write.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace cloud;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();
// Above this a double can no longer hold each integer: 2^53 + 1 becomes 2^53 when converted.
constexpr qint64 TwoPow53 = qint64(1) << 53;

// Reduces a comparison result to -1, 0 or 1, so the rows rest on its sign and not its size: 7
// gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
int sign(int x)
{
    return (x > 0) - (x < 0);
}

// Writes the paths in canonical text and sorts them, so a mask is compared without regard to the
// order it was built in. An expected list must therefore be sorted too.
QStringList dotted(const QList<FieldPath> &paths)
{
    QStringList result;
    for (const FieldPath &path : paths)
        result.append(joinFieldPath(path));
    result.sort();
    return result;
}

QString kindName(Sentinel::Kind kind)
{
    switch (kind) {
    case Sentinel::Kind::ServerTimestamp: return QStringLiteral("serverTimestamp");
    case Sentinel::Kind::Increment: return QStringLiteral("increment");
    case Sentinel::Kind::ArrayUnion: return QStringLiteral("arrayUnion");
    case Sentinel::Kind::ArrayRemove: return QStringLiteral("arrayRemove");
    case Sentinel::Kind::DeleteField: return QStringLiteral("deleteField");
    }
    return {};
}

// Gives one text per transform, such as "m.k:increment", sorted like the mask. Only the place and
// the kind take part; the operand is left out.
QStringList transformsOf(const Write &write)
{
    QStringList result;
    for (const FieldTransform &transform : write.transforms)
        result.append(joinFieldPath(transform.field) + QLatin1Char(':') + kindName(transform.kind));
    result.sort();
    return result;
}

enum class Operation { Set, Merge, Update, Delete };

// Sends a row to the function that builds its write. A merge is a set with the option turned on,
// and a delete ignores data, so its row passes an empty map.
Write makeWrite(Operation operation, const QString &path, const ValueMap &data)
{
    switch (operation) {
    case Operation::Set: return makeSetWrite(path, data);
    case Operation::Merge: return makeSetWrite(path, data, SetOptions{true});
    case Operation::Update: return makeUpdateWrite(path, data);
    case Operation::Delete: return makeDeleteWrite(path);
    }
    return {};
}

} // namespace

// Needed before addColumn and QFETCH can carry an Operation, and it has to stand outside any
// namespace because it specialises a global Qt template.
Q_DECLARE_METATYPE(Operation)

class ValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareValues_data();
    void compareValues();
    void valuesEquivalent_data();
    void valuesEquivalent();
    void identity_data();
    void identity();
    void mapKeepsInsertionOrder();
    void fieldPathAt();
    void fieldPaths_data();
    void fieldPaths();
    void badFieldPaths_data();
    void badFieldPaths();
    void rfc3339_data();
    void rfc3339();
    void badRfc3339_data();
    void badRfc3339();
    void timestampConversions();
    void paths_data();
    void paths();
    void generatedIds();
    void errorText();
    void setAndUpdateWrites_data();
    void setAndUpdateWrites();
    void refusedData_data();
    void refusedData();
};

// Each row gives two values and the sign of their comparison. In the type order most rows set a
// high value of the lower type against a low value of the higher type, so that only the type can
// decide.
void ValueTest::compareValues_data()
{
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    QTest::addColumn<int>("expected");

    // Type order.
    QTest::newRow("null < false") << Value() << Value(false) << -1;
    QTest::newRow("false < true") << Value(false) << Value(true) << -1;
    QTest::newRow("true < smallest number") << Value(true) << Value(-kInfinity) << -1;
    // NaN sorts below -inf among the numbers, so this is the real lower edge of the number range.
    QTest::newRow("true < NaN") << Value(true) << Value(kNaN) << -1;
    QTest::newRow("number < timestamp") << Value(Int64Max) << Value(Timestamp{Int64Min / 2, 0}) << -1;
    QTest::newRow("timestamp < empty string") << Value(Timestamp{Int64Max / 2, 0}) << Value("") << -1;
    // The last code point, U+10FFFF, against no bytes at all.
    QTest::newRow("string < empty bytes") << Value("\xF4\x8F\xBF\xBF") << Value::bytes({}) << -1;
    QTest::newRow("bytes < reference") << Value::bytes("\xFF\xFF") << Value::reference("a/b") << -1;
    QTest::newRow("reference < geopoint") << Value::reference("z/z") << Value(GeoPoint{-90, -180}) << -1;
    QTest::newRow("geopoint < empty array") << Value(GeoPoint{90, 180}) << Value(ValueList{}) << -1;
    QTest::newRow("array < empty map") << Value(ValueList{ValueMap{{"z", 1}}}) << Value(ValueMap{}) << -1;

    // Numbers: one numeric type, compared exactly.
    QTest::newRow("1 == 1.0") << Value(1) << Value(1.0) << 0;
    QTest::newRow("1 < 1.5") << Value(1) << Value(1.5) << -1;
    QTest::newRow("-1 > -1.5") << Value(-1) << Value(-1.5) << 1;
    // Negative zero has a bit pattern of its own, so this equality cannot come from comparing
    // bits.
    QTest::newRow("-0.0 == 0") << Value(-0.0) << Value(0) << 0;
    QTest::newRow("-0.0 == 0.0") << Value(-0.0) << Value(0.0) << 0;
    // Sorting needs a total order, so NaN equals itself here although the == of doubles says
    // otherwise.
    QTest::newRow("NaN == NaN") << Value(kNaN) << Value(kNaN) << 0;
    QTest::newRow("NaN < -inf") << Value(kNaN) << Value(-kInfinity) << -1;
    QTest::newRow("NaN < int64 min") << Value(kNaN) << Value(Int64Min) << -1;
    // Converted to double, both sides would be 9007199254740992 and compare equal, so the integer
    // must not be rounded first.
    QTest::newRow("2^53+1 > 2^53 as double") << Value(TwoPow53 + 1) << Value(double(TwoPow53)) << 1;
    QTest::newRow("2^53 == 2^53 as double") << Value(TwoPow53) << Value(double(TwoPow53)) << 0;
    // Converting Int64Max to double rounds it up to 2^63, which would make this 0, and 2^63 does
    // not fit in a qint64. Neither plain conversion gives the right answer.
    QTest::newRow("int64 max < 2^63") << Value(Int64Max) << Value(9223372036854775808.0) << -1;
    QTest::newRow("int64 max - 1 < int64 max") << Value(Int64Max - 1) << Value(Int64Max) << -1;
    // -2^63 is a power of two, which a double holds exactly, so the two are equal. The integer in
    // the next row is one greater and must still be told apart.
    QTest::newRow("int64 min == -2^63") << Value(Int64Min) << Value(-9223372036854775808.0) << 0;
    QTest::newRow("int64 min + 1 > -2^63") << Value(Int64Min + 1) << Value(-9223372036854775808.0) << 1;
    QTest::newRow("int64 min > -inf") << Value(Int64Min) << Value(-kInfinity) << 1;
    QTest::newRow("int64 max < inf") << Value(Int64Max) << Value(kInfinity) << -1;
    // The smallest positive double. Cutting it to an integer would give 0 and a wrong equality.
    QTest::newRow("small fraction") << Value(0) << Value(std::numeric_limits<double>::denorm_min()) << -1;

    // Timestamps to the nanosecond.
    QTest::newRow("timestamp nanos") << Value(Timestamp{1, 5}) << Value(Timestamp{1, 6}) << -1;
    // Seconds decide before nanos, however large the nanos are.
    QTest::newRow("timestamp carry") << Value(Timestamp{0, 999'999'999}) << Value(Timestamp{1, 0}) << -1;
    // Nanos count forward from their second even before 1970, so this is one microsecond before
    // the epoch, not almost two seconds.
    QTest::newRow("timestamp before 1970") << Value(Timestamp{-1, 999'999'000}) << Value(Timestamp{0, 0}) << -1;

    // Strings by UTF-8 bytes: no folding, and code point order rather than UTF-16 order.
    QTest::newRow("upper before lower") << Value("Z") << Value("a") << -1;
    QTest::newRow("accent after z") << Value("z") << Value("\xC3\xA9") << -1;
    // In UTF-8 the first bytes are EF and F0, so the emoji comes later. In UTF-16 the emoji starts
    // with the surrogate D83D, which is below FFFF, and comparing QStrings unit by unit would turn
    // the result round.
    QTest::newRow("U+FFFF < emoji") << Value("\xEF\xBF\xBF") << Value("\xF0\x9F\x98\x80") << -1;
    QTest::newRow("U+E000 < emoji") << Value("\xEE\x80\x80") << Value("\xF0\x9F\x98\x80") << -1;
    QTest::newRow("prefix first") << Value("ab") << Value("abc") << -1;
    QTest::newRow("equal strings") << Value("salon") << Value(QStringLiteral("salon")) << 0;

    // Bytes are unsigned.
    QTest::newRow("bytes unsigned") << Value::bytes("\x7F") << Value::bytes("\x80") << -1;
    // The explicit lengths keep the zero bytes; read as plain C strings, both would end at once
    // and be empty.
    QTest::newRow("bytes prefix") << Value::bytes(QByteArray("\x00", 1)) << Value::bytes(QByteArray("\x00\x00", 2))
                                  << -1;

    // References segment by segment ("a" < "a-b" though "a/" > "a-").
    QTest::newRow("reference by segment") << Value::reference("c/a/s/b") << Value::reference("c/a-b") << -1;
    // A path that is the beginning of another comes first, as a shorter array does.
    QTest::newRow("reference parent first") << Value::reference("c/a") << Value::reference("c/a/s/b") << -1;
    QTest::newRow("reference equal") << Value::reference("c/a") << Value::reference("c/a") << 0;

    QTest::newRow("geopoint latitude first") << Value(GeoPoint{1, 9}) << Value(GeoPoint{2, 0}) << -1;
    QTest::newRow("geopoint then longitude") << Value(GeoPoint{1, 2}) << Value(GeoPoint{1, 3}) << -1;

    // Arrays element by element, then length.
    QTest::newRow("array element") << Value(ValueList{1, 2}) << Value(ValueList{1, 3}) << -1;
    // The first elements decide, 2 against 1, before the lengths are looked at.
    QTest::newRow("array before length") << Value(ValueList{2}) << Value(ValueList{1, 5}) << 1;
    // No element at all comes before null, although null is the lowest type.
    QTest::newRow("array shorter first") << Value(ValueList{1}) << Value(ValueList{1, Value()}) << -1;
    QTest::newRow("array numbers mixed") << Value(ValueList{1, 2.5}) << Value(ValueList{1.0, 2.5}) << 0;
    // Elements follow the same type order as whole values, so a string is above a number.
    QTest::newRow("array cross-type element") << Value(ValueList{"a"}) << Value(ValueList{5}) << 1;

    // Maps by sorted keys, key then value, then size; insertion order does not matter.
    QTest::newRow("map value") << Value(ValueMap{{"a", 1}}) << Value(ValueMap{{"a", 2}}) << -1;
    QTest::newRow("map key") << Value(ValueMap{{"a", 9}}) << Value(ValueMap{{"b", 0}}) << -1;
    QTest::newRow("map size") << Value(ValueMap{{"a", 1}}) << Value(ValueMap{{"a", 1}, {"b", 0}}) << -1;
    // Sorted, the second map starts with a, which is below b, so the first map is the greater.
    // Taken as inserted, b against c would give -1.
    QTest::newRow("map sorted keys") << Value(ValueMap{{"b", 0}}) << Value(ValueMap{{"c", 1}, {"a", 1}}) << 1;
    QTest::newRow("map order ignored") << Value(ValueMap{{"b", 1}, {"a", 2}}) << Value(ValueMap{{"a", 2}, {"b", 1}})
                                       << 0;
    QTest::newRow("map key UTF-8") << Value(ValueMap{{"\xEF\xBF\xBF", 0}}) << Value(ValueMap{{"\xF0\x9F\x98\x80", 0}})
                                   << -1;
}

void ValueTest::compareValues()
{
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(int, expected);
    // The qualifier is needed: inside this class the plain name finds the test method and hides
    // the function.
    QCOMPARE(sign(cloud::compareValues(a, b)), expected);
    // Swapping the sides must turn the sign round, so each row also proves that the order does not
    // depend on which value is given first.
    QCOMPARE(sign(cloud::compareValues(b, a)), -expected);
}

// Equivalence matches numbers by value across integer and double, but a bare null or NaN matches
// nothing, itself included. Inside a list or a map the same null or NaN does match, so the rows
// pair each bare case with a nested one.
void ValueTest::valuesEquivalent_data()
{
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    QTest::addColumn<bool>("expected");

    QTest::newRow("int and double") << Value(3) << Value(3.0) << true;
    QTest::newRow("-0.0 and 0") << Value(-0.0) << Value(0) << true;
    QTest::newRow("NaN and NaN") << Value(kNaN) << Value(kNaN) << false;
    QTest::newRow("NaN in lists") << Value(ValueList{kNaN}) << Value(ValueList{kNaN}) << true;
    QTest::newRow("NaN in maps") << Value(ValueMap{{"a", kNaN}}) << Value(ValueMap{{"a", kNaN}}) << true;
    QTest::newRow("null and null") << Value() << Value() << false;
    QTest::newRow("null in lists") << Value(ValueList{Value()}) << Value(ValueList{Value()}) << true;
    QTest::newRow("null and false") << Value() << Value(false) << false;
    // The same text in another type is another value.
    QTest::newRow("string and reference") << Value("a/b") << Value::reference("a/b") << false;
    QTest::newRow("lists of mixed numbers") << Value(ValueList{1, 2.0}) << Value(ValueList{1.0, 2}) << true;
    QTest::newRow("maps in any order") << Value(ValueMap{{"x", 1}, {"y", 2}}) << Value(ValueMap{{"y", 2.0}, {"x", 1}})
                                       << true;
    QTest::newRow("timestamps") << Value(Timestamp{5, 1000}) << Value(Timestamp{5, 1000}) << true;
    // Here 1000 and 2000 nanos are one and two microseconds past the same second.
    QTest::newRow("timestamps differ by a microsecond")
        << Value(Timestamp{5, 1000}) << Value(Timestamp{5, 2000}) << false;
}

void ValueTest::valuesEquivalent()
{
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(bool, expected);
    QCOMPARE(cloud::valuesEquivalent(a, b), expected);
    QCOMPARE(cloud::valuesEquivalent(b, a), expected);
}

// Identity is stricter about type and looser about NaN than equivalence: 1 and 1.0 differ, while
// NaN equals itself. The other tests compare values with QCOMPARE and so rely on this operator,
// which makes an integer stored as a double show up as a failure.
void ValueTest::identity_data()
{
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1 and 1.0 differ") << Value(1) << Value(1.0) << false;
    QTest::newRow("NaN is itself") << Value(kNaN) << Value(kNaN) << true;
    // Since == ignores key order, the order itself has to be checked through keys(), as
    // mapKeepsInsertionOrder does.
    QTest::newRow("maps in any key order")
        << Value(ValueMap{{"a", 1}, {"b", 2}}) << Value(ValueMap{{"b", 2}, {"a", 1}}) << true;
    QTest::newRow("maps with 1 and 1.0") << Value(ValueMap{{"a", 1}}) << Value(ValueMap{{"a", 1.0}}) << false;
    QTest::newRow("list order matters") << Value(ValueList{1, 2}) << Value(ValueList{2, 1}) << false;
    QTest::newRow("bytes and string") << Value::bytes("ab") << Value("ab") << false;
    QTest::newRow("reference and string") << Value::reference("a/b") << Value("a/b") << false;
    // A plain int and a qint64 must end up as the same integer operand; the next row shows that a
    // double operand stays distinct.
    QTest::newRow("same sentinel") << FieldValue::increment(2) << FieldValue::increment(qint64(2)) << true;
    QTest::newRow("increments of int and double") << FieldValue::increment(2) << FieldValue::increment(2.0) << false;
}

void ValueTest::identity()
{
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(bool, expected);
    QCOMPARE(a == b, expected);
    QCOMPARE(b == a, expected);
}

void ValueTest::mapKeepsInsertionOrder()
{
    ValueMap map{{"zeta", 1}, {"alpha", 2}, {"mu", 3}};
    QCOMPARE(map.keys(), QStringList({"zeta", "alpha", "mu"}));
    // Replacing a value keeps the key at its place; only the value changes.
    map.insert("alpha", "replaced");
    QCOMPARE(map.keys(), QStringList({"zeta", "alpha", "mu"}));
    QCOMPARE(map.value("alpha"), Value("replaced"));
    QVERIFY(map.remove("zeta"));
    // The second removal finds nothing and says so by returning false.
    QVERIFY(!map.remove("zeta"));
    // Once removed, a key has lost its old place and comes back at the end.
    map.insert("zeta", 4);
    QCOMPARE(map.keys(), QStringList({"alpha", "mu", "zeta"}));
    // An absent key reads as null, just like a stored null, so contains() is what tells them
    // apart.
    QCOMPARE(map.value("absent"), Value());
    QVERIFY(!map.contains("absent"));

    // Taken while the map has three keys. The insert that follows must not show in it, whatever
    // the two may share inside.
    const Value copy(map);
    map.insert("later", 5);
    QCOMPARE(copy.toMap().size(), 3);
}

void ValueTest::fieldPathAt()
{
    const Value value(ValueMap{{"address", ValueMap{{"city", "Rabat"}, {"zip", Value()}}}, {"list", ValueList{1}}});
    QVERIFY(value.at({"address", "city"}));
    QCOMPARE(*value.at({"address", "city"}), Value("Rabat"));
    // A stored null counts as found: the result is set and holds a null value. The missing street
    // below gives no result at all.
    QVERIFY(value.at({"address", "zip"}));
    QVERIFY(value.at({"address", "zip"})->isNull());
    QVERIFY(!value.at({"address", "street"}));
    // Lists are not entered by index, so "0" finds nothing although the list has an element.
    QVERIFY(!value.at({"list", "0"}));
    // The path goes on past a string, which has no fields below it.
    QVERIFY(!value.at({"address", "city", "deeper"}));
}

// The canonical column is the text that joinFieldPath must give back for the segments, with quotes
// only where a segment is not a plain identifier.
void ValueTest::fieldPaths_data()
{
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<QString>("canonical");

    QTest::newRow("one") << "stock" << QStringList{"stock"} << "stock";
    QTest::newRow("nested") << "address.city" << QStringList{"address", "city"} << "address.city";
    QTest::newRow("quoted dot") << "`a.b`.c" << QStringList{"a.b", "c"} << "`a.b`.c";
    // In the text itself this is a backslash before the inner quote; the backslash is dropped from
    // the segment and put back on joining.
    QTest::newRow("escaped quote") << "`a\\`b`" << QStringList{"a`b"} << "`a\\`b`";
    QTest::newRow("space") << "`first name`" << QStringList{"first name"} << "`first name`";
    QTest::newRow("leading digit") << "`1a`" << QStringList{"1a"} << "`1a`";
    // The one row where the canonical text differs from the input: the hyphen is accepted without
    // quotes but written back with them.
    QTest::newRow("unquoted non-identifier") << "price-eur" << QStringList{"price-eur"} << "`price-eur`";
}

void ValueTest::fieldPaths()
{
    QFETCH(QString, dotted);
    QFETCH(QStringList, segments);
    QFETCH(QString, canonical);
    QCOMPARE(splitFieldPath(dotted), segments);
    QCOMPARE(joinFieldPath(segments), canonical);
    // Joining may change the text, as with price-eur, but splitting it again must give the same
    // segments.
    QCOMPARE(splitFieldPath(joinFieldPath(segments)), segments);
}

void ValueTest::badFieldPaths_data()
{
    QTest::addColumn<QString>("dotted");
    QTest::newRow("empty") << "";
    QTest::newRow("empty segment") << "a..b";
    QTest::newRow("trailing dot") << "a.";
    QTest::newRow("leading dot") << ".a";
    QTest::newRow("open quote") << "`a.b";
    QTest::newRow("text after quote") << "`a`b";
    // A million characters with no closing quote, to show that the error message does not carry
    // the whole input along.
    QTest::newRow("huge, with an open quote") << QStringLiteral("`") + QString(1'000'000, 'x');
}

void ValueTest::badFieldPaths()
{
    QFETCH(QString, dotted);
    try {
        splitFieldPath(dotted);
        // Reached only if nothing was thrown. QFAIL does not raise a CloudError, so the handler
        // below cannot hide it.
        QFAIL("accepted");
    } catch (const CloudError &error) {
        QCOMPARE(error.code(), ErrorCode::InvalidArgument);
        QVERIFY(error.message().size() < 200); // a short prefix of the path, not all of it
    }
}

// The seconds and nanos columns hold what parsing must give, and canonical what writing it back
// gives: UTC with a Z, and a fraction of no, three, six or nine digits, whichever is the shortest
// that loses nothing.
void ValueTest::rfc3339_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("nanos");
    QTest::addColumn<QString>("canonical");

    QTest::newRow("epoch") << "1970-01-01T00:00:00Z" << qint64(0) << 0 << "1970-01-01T00:00:00Z";
    QTest::newRow("micros") << "2026-12-15T09:30:00.123456Z" << qint64(1797327000) << 123456000
                            << "2026-12-15T09:30:00.123456Z";
    // One digit means tenths, so .5 is 500,000,000 nanos, written back with three digits.
    QTest::newRow("millis") << "2026-12-15T09:30:00.5Z" << qint64(1797327000) << 500000000
                            << "2026-12-15T09:30:00.500Z";
    QTest::newRow("nanos") << "2026-12-15T09:30:00.000000001Z" << qint64(1797327000) << 1
                           << "2026-12-15T09:30:00.000000001Z";
    QTest::newRow("micro of nanos") << "2026-12-15T09:30:00.123456000Z" << qint64(1797327000) << 123456000
                                    << "2026-12-15T09:30:00.123456Z";
    // The offset is subtracted to reach UTC: 10:30 at +01:00 is 09:30.
    QTest::newRow("positive offset") << "2026-12-15T10:30:00.000001+01:00" << qint64(1797327000) << 1000
                                     << "2026-12-15T09:30:00.000001Z";
    // Subtracting a negative offset adds it and can cross midnight: 23:00 plus 10:30 is 09:30 on
    // the next day.
    QTest::newRow("negative offset") << "2026-12-14T23:00:00-10:30" << qint64(1797327000) << 0
                                     << "2026-12-15T09:30:00Z";
    // The second is rounded down to -1 and the fraction counts up from there, so nanos stay
    // positive.
    QTest::newRow("before 1970") << "1969-12-31T23:59:59.999999Z" << qint64(-1) << 999999000
                                 << "1969-12-31T23:59:59.999999Z";
    QTest::newRow("leap day") << "2024-02-29T12:00:00Z" << qint64(1709208000) << 0 << "2024-02-29T12:00:00Z";
    QTest::newRow("year 1") << "0001-01-01T00:00:00Z" << qint64(-62135596800) << 0 << "0001-01-01T00:00:00Z";
    QTest::newRow("year 9999") << "9999-12-31T23:59:59.999999999Z" << qint64(253402300799) << 999999999
                               << "9999-12-31T23:59:59.999999999Z";
}

void ValueTest::rfc3339()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    QFETCH(int, nanos);
    QFETCH(QString, canonical);
    const auto parsed = Timestamp::fromRfc3339(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->seconds, seconds);
    QCOMPARE(parsed->nanos, nanos);
    QCOMPARE(parsed->toRfc3339(), canonical);
    // The canonical text must parse to the very same timestamp, so nothing is lost by writing it
    // out.
    QCOMPARE(Timestamp::fromRfc3339(canonical), parsed);
}

void ValueTest::badRfc3339_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no zone") << "2026-12-15T09:30:00";
    // The same day is accepted for 2024 in the table above, so the check has to know leap years
    // and not only month lengths.
    QTest::newRow("not a leap year") << "2023-02-29T00:00:00Z";
    QTest::newRow("month 13") << "2026-13-01T00:00:00Z";
    QTest::newRow("hour 24") << "2026-12-15T24:00:00Z";
    // Nanos hold nine digits, so a tenth is refused even when it is a zero.
    QTest::newRow("ten fraction digits") << "2026-12-15T09:30:00.1234567890Z";
    QTest::newRow("empty fraction") << "2026-12-15T09:30:00.Z";
    QTest::newRow("date only") << "2026-12-15";
    QTest::newRow("garbage") << "yesterday";
}

void ValueTest::badRfc3339()
{
    QFETCH(QString, text);
    QVERIFY(!Timestamp::fromRfc3339(text));
}

void ValueTest::timestampConversions()
{
    // Rounds down, not towards zero: -1 microsecond is second -1 plus 999,999 microseconds, which
    // keeps nanos from going negative.
    QCOMPARE(Timestamp::fromMicros(-1), (Timestamp{-1, 999'999'000}));
    QCOMPARE(Timestamp::fromMicros(1'500'001), (Timestamp{1, 500'001'000}));
    // -1500 ms is -2 s plus 500 ms.
    QCOMPARE(Timestamp::fromMillis(-1500), (Timestamp{-2, 500'000'000}));
    // The exact value is -1,499,999.877 microseconds; rounding towards zero would give -1,499,999.
    QCOMPARE((Timestamp{-2, 500'000'123}).toMicros(), qint64(-1'500'000)); // floors, as fromMicros does
    QCOMPARE(Timestamp::fromMicros(1797327000123456).toMicros(), qint64(1797327000123456));

    const QDateTime dateTime(QDate(2026, 12, 15), QTime(9, 30, 0, 123), Qt::UTC);
    const Timestamp timestamp = Timestamp::fromDateTime(dateTime);
    QCOMPARE(timestamp, (Timestamp{1797327000, 123'000'000}));
    QCOMPARE(timestamp.toDateTime(), dateTime);
    QCOMPARE(timestamp.toDateTime().timeSpec(), Qt::UTC);

    // One millisecond back, because QDateTime keeps whole milliseconds and both clocks may be read
    // within the same one. The strict comparison below then still holds.
    const Timestamp before = Timestamp::fromDateTime(QDateTime::currentDateTimeUtc().addMSecs(-1));
    const Timestamp now = Timestamp::now();
    QVERIFY(before < now);
    QVERIFY(now.nanos >= 0 && now.nanos < 1'000'000'000);
}

// A well-formed path with an odd number of segments names a collection and one with an even number
// a document. A malformed path is neither, so both columns are false.
void ValueTest::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("collection");

    QTest::newRow("collection") << "appointments" << false << true;
    QTest::newRow("document") << "appointments/abc" << true << false;
    QTest::newRow("sub-collection") << "appointments/abc/private" << false << true;
    QTest::newRow("sub-document") << "appointments/abc/private/contact" << true << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("leading slash") << "/appointments/abc" << false << false;
    QTest::newRow("trailing slash") << "appointments/abc/" << false << false;
    QTest::newRow("double slash") << "appointments//abc" << false << false;
    QTest::newRow("dot segment") << "appointments/." << false << false;
    QTest::newRow("dot-dot segment") << "appointments/.." << false << false;
    QTest::newRow("reserved identifier") << "appointments/__abc__" << false << false;
    // Two segments would make a document path; the length of the second alone rules it out.
    QTest::newRow("too long identifier") << QStringLiteral("a/") + QString(1501, QLatin1Char('x')) << false << false;
    QTest::newRow("unicode identifier") << "salons/\xC3\xA9t\xC3\xA9" << true << false;
}

void ValueTest::paths()
{
    QFETCH(QString, path);
    QFETCH(bool, document);
    QFETCH(bool, collection);
    QCOMPARE(isDocumentPath(path), document);
    QCOMPARE(isCollectionPath(path), collection);
    bool documentAccepted = true;
    try {
        checkDocumentPath(path);
    } catch (const CloudError &error) {
        QCOMPARE(error.code(), ErrorCode::InvalidArgument);
        documentAccepted = false;
    }
    // The throwing check and the yes-or-no check must agree on each path, collection paths
    // included, which checkDocumentPath has to refuse.
    QCOMPARE(documentAccepted, document);
}

void ValueTest::generatedIds()
{
    const QString first = generateDocumentId();
    const QString second = generateDocumentId();
    QCOMPARE(first.size(), 20);
    QVERIFY(first != second);
    // isLetterOrNumber accepts letters of other scripts too, so the limit of 128 keeps the ids to
    // ASCII.
    for (const QChar c : first + second)
        QVERIFY2(c.isLetterOrNumber() && c.unicode() < 128, qPrintable(first + second));
    // An empty parent means the top level, and no slash is put in front.
    QCOMPARE(childPath(QString(), "a"), QStringLiteral("a"));
    QCOMPARE(parentPath("a/b/c"), QStringLiteral("a/b"));
    // A single segment has no parent, which is given as an empty path and not as an error.
    QCOMPARE(parentPath("a"), QString());
    QCOMPARE(lastSegment("a/b/c"), QStringLiteral("c"));
}

void ValueTest::errorText()
{
    const CloudError error(ErrorCode::NotFound, QStringLiteral("No document to update: appointments/abc"));
    // what() puts the code name in brackets before the message, while message() leaves it out.
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("[not-found] No document to update: appointments/abc"));
    QCOMPARE(error.codeName(), QStringLiteral("not-found"));
    const QList<std::pair<ErrorCode, QString>> names{
        {ErrorCode::Cancelled, "cancelled"},
        {ErrorCode::Unknown, "unknown"},
        {ErrorCode::InvalidArgument, "invalid-argument"},
        {ErrorCode::DeadlineExceeded, "deadline-exceeded"},
        {ErrorCode::NotFound, "not-found"},
        {ErrorCode::AlreadyExists, "already-exists"},
        {ErrorCode::PermissionDenied, "permission-denied"},
        {ErrorCode::ResourceExhausted, "resource-exhausted"},
        {ErrorCode::FailedPrecondition, "failed-precondition"},
        {ErrorCode::Aborted, "aborted"},
        {ErrorCode::OutOfRange, "out-of-range"},
        {ErrorCode::Unimplemented, "unimplemented"},
        {ErrorCode::Internal, "internal"},
        {ErrorCode::Unavailable, "unavailable"},
        {ErrorCode::DataLoss, "data-loss"},
        {ErrorCode::Unauthenticated, "unauthenticated"},
    };
    for (const auto &[code, name] : names)
        QCOMPARE(errorCodeName(code), name);
}

// The data column is what a caller passes, and fields, mask and transforms are the parts it must
// be split into. The masked column tells a write without a mask from one whose mask is empty. The
// expected lists are sorted, because the helpers sort theirs.
void ValueTest::setAndUpdateWrites_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<ValueMap>("data");
    QTest::addColumn<ValueMap>("fields");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QStringList>("transforms");

    const ValueMap nested{{"a", 1}, {"b", ValueMap{{"c", 2}, {"d", ValueMap{}}}}, {"e", ValueList{1, 2}}};
    QTest::newRow("whole set") << Operation::Set << nested << nested << false << QStringList() << QStringList();
    // A merge names the deepest values: b is entered and gives b.c, but the empty map b.d has
    // nothing below it and is named itself. The list e counts as one value.
    QTest::newRow("merge: leaves, empty map, list")
        << Operation::Merge << nested << nested << true << QStringList{"a", "b.c", "b.d", "e"} << QStringList();
    // A deleted field stands in the mask and is absent from fields; that pairing is what marks it
    // for removal.
    QTest::newRow("merge: deletes join the mask")
        << Operation::Merge
        << ValueMap{{"a", FieldValue::deleteField()}, {"b", ValueMap{{"c", FieldValue::deleteField()}, {"d", 1}}}}
        << ValueMap{{"b", ValueMap{{"d", 1}}}} << true << QStringList{"a", "b.c", "b.d"} << QStringList();
    // The map m holds nothing but a transform, so no empty m is left behind in fields.
    QTest::newRow("merge: transforms stay out of the mask")
        << Operation::Merge
        << ValueMap{{"at", FieldValue::serverTimestamp()}, {"n", 1}, {"m", ValueMap{{"k", FieldValue::increment(1)}}}}
        << ValueMap{{"n", 1}} << true << QStringList{"n"} << QStringList{"at:serverTimestamp", "m.k:increment"};
    // A null is a value to write, unlike a deleted field, which is masked but has no entry in
    // fields.
    QTest::newRow("merge: explicit null is written")
        << Operation::Merge << ValueMap{{"x", Value()}} << ValueMap{{"x", Value()}} << true << QStringList{"x"}
        << QStringList();
    QTest::newRow("set: transforms") << Operation::Set
                                     << ValueMap{{"t", FieldValue::serverTimestamp()},
                                                 {"tags", FieldValue::arrayUnion({"a"})},
                                                 {"old", FieldValue::arrayRemove({1})},
                                                 {"k", 0}}
                                     << ValueMap{{"k", 0}} << false << QStringList()
                                     << QStringList{"old:arrayRemove", "t:serverTimestamp", "tags:arrayUnion"};
    // Keys of an update are paths, so a.b and a.c meet in one map under a. The same dotted key in
    // a set would not be split this way by the rows above.
    QTest::newRow("update: dotted paths nest")
        << Operation::Update
        << ValueMap{{"a.b", 1}, {"a.c", 2}, {"d", FieldValue::serverTimestamp()}, {"e", FieldValue::deleteField()}}
        << ValueMap{{"a", ValueMap{{"b", 1}, {"c", 2}}}} << true << QStringList{"a.b", "a.c", "e"}
        << QStringList{"d:serverTimestamp"};
    // The quotes make x.y a single name with a dot in it, and the mask keeps them so that it can
    // be split again.
    QTest::newRow("update: quoted segment")
        << Operation::Update << ValueMap{{"`x.y`.z", 1}} << ValueMap{{"x.y", ValueMap{{"z", 1}}}} << true
        << QStringList{"`x.y`.z"} << QStringList();
    // The mask names m and not m.o, so the whole map is replaced where a merge would touch only
    // its leaves. The increment inside is still taken out and addressed as m.n.
    QTest::newRow("update: map value replaced whole")
        << Operation::Update << ValueMap{{"m", ValueMap{{"n", FieldValue::increment(1.5)}, {"o", 2}}}}
        << ValueMap{{"m", ValueMap{{"o", 2}}}} << true << QStringList{"m"} << QStringList{"m.n:increment"};
    // The mask is present but empty, which differs from having none: no plain field is written.
    QTest::newRow("update: transform only") << Operation::Update << ValueMap{{"stock", FieldValue::increment(-1)}}
                                            << ValueMap{} << true << QStringList() << QStringList{"stock:increment"};
}

void ValueTest::setAndUpdateWrites()
{
    QFETCH(Operation, operation);
    QFETCH(ValueMap, data);
    QFETCH(ValueMap, fields);
    QFETCH(bool, masked);
    QFETCH(QStringList, mask);
    QFETCH(QStringList, transforms);

    const Write write = makeWrite(operation, "products/p1", data);
    // Set, merge and update all give the same kind of write; they differ in the mask and the
    // precondition.
    QCOMPARE(write.kind, Write::Kind::Update);
    QCOMPARE(write.path, QStringLiteral("products/p1"));
    QCOMPARE(write.fields, fields);
    QCOMPARE(write.updateMask.has_value(), masked);
    // The mask is read only when the row expects one, since there is nothing to dereference
    // otherwise.
    if (masked)
        QCOMPARE(dotted(*write.updateMask), mask);
    QCOMPARE(transformsOf(write), transforms);
    // Only an update demands that the document exists already; a set or a merge may create it.
    QCOMPARE(write.precondition,
             operation == Operation::Update ? Write::Precondition::Exists : Write::Precondition::None);
    // Deletes are expressed through the mask, so none may turn up among the transforms.
    for (const FieldTransform &transform : write.transforms)
        QVERIFY(transform.kind != Sentinel::Kind::DeleteField);
}

// Each row is data or a path that must be refused while the write is being built. Many differ by
// one detail from a row accepted in the table above.
void ValueTest::refusedData_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<ValueMap>("data");

    QTest::newRow("delete in a whole set") << Operation::Set << "a/b" << ValueMap{{"x", FieldValue::deleteField()}};
    QTest::newRow("delete nested in a whole set")
        << Operation::Set << "a/b" << ValueMap{{"m", ValueMap{{"x", FieldValue::deleteField()}}}};
    // A merge accepts sentinels in maps at any depth shown above, but a list element has no field
    // path for a transform to name.
    QTest::newRow("sentinel in a list") << Operation::Merge << "a/b"
                                        << ValueMap{{"l", ValueList{FieldValue::serverTimestamp()}}};
    // A map in between does not lift the rule, so the search has to go on below a list.
    QTest::newRow("sentinel in a map in a list")
        << Operation::Set << "a/b" << ValueMap{{"l", ValueList{ValueMap{{"t", FieldValue::increment(1)}}}}};
    QTest::newRow("sentinel in a list in an update")
        << Operation::Update << "a/b" << ValueMap{{"l", ValueList{FieldValue::deleteField()}}};
    QTest::newRow("list in a list") << Operation::Set << "a/b" << ValueMap{{"l", ValueList{ValueList{1}}}};
    // The operands of a sentinel are checked as well, not only the fields around it.
    QTest::newRow("sentinel in an array union")
        << Operation::Set << "a/b" << ValueMap{{"l", FieldValue::arrayUnion({FieldValue::serverTimestamp()})}};
    QTest::newRow("empty field name") << Operation::Set << "a/b" << ValueMap{{"", 1}};
    // Nothing to write at all is refused, whereas an update with only a transform is accepted.
    QTest::newRow("empty update") << Operation::Update << "a/b" << ValueMap{};
    QTest::newRow("bad update path") << Operation::Update << "a/b" << ValueMap{{"a..b", 1}};
    // a.b lies inside a, so the two entries would both claim the same place.
    QTest::newRow("overlapping update paths") << Operation::Update << "a/b" << ValueMap{{"a", 1}, {"a.b", 2}};
    // An update may delete at one of its own keys, but not inside a value, which replaces the old
    // map whole.
    QTest::newRow("delete nested in an update value")
        << Operation::Update << "a/b" << ValueMap{{"m", ValueMap{{"x", FieldValue::deleteField()}}}};
    QTest::newRow("collection path") << Operation::Set << "a" << ValueMap{{"x", 1}};
    QTest::newRow("empty path") << Operation::Update << "" << ValueMap{{"x", 1}};
    // Three segments name a collection, so the path is checked for deletes too, where there is no
    // data to refuse.
    QTest::newRow("delete at a sub-collection") << Operation::Delete << "a/b/c" << ValueMap{};
}

void ValueTest::refusedData()
{
    QFETCH(Operation, operation);
    QFETCH(QString, path);
    QFETCH(ValueMap, data);
    try {
        // The result is not used: the call itself has to throw.
        makeWrite(operation, path, data);
        QFAIL("accepted");
    } catch (const CloudError &error) {
        QCOMPARE(error.code(), ErrorCode::InvalidArgument);
    }
}

// Supplies a main() with a QCoreApplication and no GUI. The include after it is needed because a
// class with Q_OBJECT is declared in a .cpp, where its moc code has to be pulled in by hand.
QTEST_GUILESS_MAIN(ValueTest)
#include "value_test.moc"

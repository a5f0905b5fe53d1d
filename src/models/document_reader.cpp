/*
 * Gives the records typed, checked access to a stored map. The constructor indexes the keys into
 * 64 slots, and each typed read goes through present(), which uses that index and treats null as
 * absent. A value of the wrong type ends in a RecordError naming the origin and the key. The
 * optional readers hold the checks, and most plain ones only add a fallback to them. The free
 * functions at the end help the records with missing documents and with writing values back.
 */
#include "models/document_reader.h"

#include "models/record_error.h"

#include "platform/cloud/snapshot.h"

#include <QLocale>
#include <cmath>
#include <limits>

using cloud::Value;

namespace {

// A key's slot among 64: keys differ mostly in length and in their first and last letters.
std::size_t keySlot(const QString &key)
{
    // For "year" this is 4 * 7 + 121 * 3 + 114 = 505, and 505 & 63 gives slot 57. An empty key has
    // no first or last letter to read, so it takes slot 0.
    const qsizetype size = key.size();
    const uint mix = size == 0 ? 0 : uint(size) * 7 + key.front().unicode() * 3 + key.back().unicode();
    return mix & 63;
}

} // namespace

// The index stores positions in the entry list, so it holds only while m_data keeps its entries
// and their order.
DocumentReader::DocumentReader(QString origin, const cloud::ValueMap &data) : m_origin(std::move(origin)), m_data(data)
{
    m_places.fill(kNoKey);
    const QList<cloud::ValueMap::Entry> &entries = m_data.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        qint8 &place = m_places[keySlot(entries[i].first)];
        // A slot keeps a position only for its first key; a second one marks it shared, and it
        // stays so for later keys. Positions above 127 do not fit a qint8, so those slots are
        // marked shared too and are searched by key.
        place = place == kNoKey && i <= std::numeric_limits<qint8>::max() ? qint8(i) : kSharedSlot;
    }
}

const Value *DocumentReader::present(const QString &key) const
{
    // A record reads many optional keys, most of them absent: a key is looked for only at the
    // place of the one key of its slot. Where several share the slot, the search starts after
    // the key found last.
    const qint8 place = m_places[keySlot(key)];
    // An empty slot proves the key absent without comparing any text.
    if (place == kNoKey)
        return nullptr;
    const Value *value = nullptr;
    if (place == kSharedSlot) {
        value = m_data.find(key, m_next);
    } else {
        const cloud::ValueMap::Entry &entry = m_data.entries()[place];
        // Another key can fall into the same slot, so the text must still match.
        if (entry.first == key)
            value = &entry.second;
    }
    // The pointer leads into the map's own entry, so it must not outlive the map.
    return value && !value->isNull() ? value : nullptr;
}

// The wording carries its article because it is put straight after "expected" and "found" in the
// error texts.
QString DocumentReader::describe(Value::Type type)
{
    switch (type) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Boolean: return QStringLiteral("a truth value");
    case Value::Type::Integer: return QStringLiteral("an integer");
    case Value::Type::Double: return QStringLiteral("a real");
    case Value::Type::Timestamp: return QStringLiteral("a timestamp");
    case Value::Type::String: return QStringLiteral("a text");
    case Value::Type::Bytes: return QStringLiteral("bytes");
    case Value::Type::Reference: return QStringLiteral("a reference");
    case Value::Type::GeoPoint: return QStringLiteral("a geographic point");
    case Value::Type::Array: return QStringLiteral("a list");
    case Value::Type::Map: return QStringLiteral("a map");
    case Value::Type::Sentinel: return QStringLiteral("a field transform");
    }
    return QStringLiteral("an unknown value");
}

// Lists and maps are written by recursion, with texts unquoted: a list of the text Cut and the
// real 2.0 becomes "[Cut, 2.0]".
QString DocumentReader::textForm(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Integer: return QString::number(value.toInteger());
    case Value::Type::Double: {
        const double d = value.toDouble();
        // A whole real keeps one decimal, so 30.0 gives "30.0" while the integer 30 gives "30".
        // From 1e15 up the shortest form is used, such as "1e+15".
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case Value::Type::Timestamp: return value.toTimestamp().toRfc3339();
    case Value::Type::String:
    case Value::Type::Reference: return value.toString();
    case Value::Type::Bytes: return QString::fromLatin1(value.toBytes().toBase64());
    case Value::Type::GeoPoint: {
        const auto point = value.toGeoPoint();
        return QStringLiteral("%1, %2").arg(QString::number(point.latitude, 'g', QLocale::FloatingPointShortest),
                                            QString::number(point.longitude, 'g', QLocale::FloatingPointShortest));
    }
    case Value::Type::Array: {
        QStringList parts;
        for (const Value &element : value.toList())
            parts << textForm(element);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Value::Type::Map: {
        QStringList parts;
        for (const auto &[key, member] : value.toMap())
            parts << key + QStringLiteral(": ") + textForm(member);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Value::Type::Sentinel: return QString();
    }
    return QString();
}

// This never returns normally: expect() and expectNumber() rely on the throw to hand back only
// values of the right type.
void DocumentReader::failType(const QString &key, const QString &expected, const Value &found) const
{
    // One arg() call fills all the places in a single pass, so a "%2" inside a path or key is not
    // replaced in turn.
    throw RecordError(
        QStringLiteral("%1: field \"%2\": expected %3, found %4").arg(m_origin, key, expected, describe(found.type())));
}

void DocumentReader::failElement(const QString &key, const QString &element, const QString &expected,
                                 const Value &found) const
{
    throw RecordError(QStringLiteral("%1: field \"%2\", %3: expected %4, found %5")
                          .arg(m_origin, key, element, expected, describe(found.type())));
}

void DocumentReader::failMissing(const QString &key) const
{
    throw RecordError(QStringLiteral("%1: field \"%2\" is required and missing").arg(m_origin, key));
}

// The type must match exactly, with no conversion. The same value is returned so that the reading
// call can be chained to the check.
const Value &DocumentReader::expect(const QString &key, const Value &value, Value::Type type) const
{
    if (value.type() != type)
        failType(key, describe(type), value);
    return value;
}

const Value &DocumentReader::expectNumber(const QString &key, const Value &value) const
{
    if (!value.isNumber())
        failType(key, QStringLiteral("a number"), value);
    return value;
}

// The fallback replaces only an absent or null key; a stored empty text is returned as it is.
QString DocumentReader::string(const QString &key, const QString &fallback) const
{
    return optionalString(key).value_or(fallback);
}

std::optional<QString> DocumentReader::optionalString(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    return expect(key, *value, Value::Type::String).toString();
}

bool DocumentReader::boolean(const QString &key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}

std::optional<bool> DocumentReader::optionalBoolean(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    return expect(key, *value, Value::Type::Boolean).toBool();
}

qint64 DocumentReader::integer(const QString &key, qint64 fallback) const
{
    return optionalInteger(key).value_or(fallback);
}

std::optional<qint64> DocumentReader::optionalInteger(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    return expect(key, *value, Value::Type::Integer).toInteger();
}

// Accepts any number and cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Reals beyond the range
// of qint64 are held at its ends.
qint64 DocumentReader::truncatedInteger(const QString &key, qint64 fallback) const
{
    const Value *value = present(key);
    if (!value)
        return fallback;
    // Integers are returned directly, since a detour through double would lose digits above 2^53.
    if (expectNumber(key, *value).type() == Value::Type::Integer)
        return value->toInteger();
    const double d = value->toDouble();
    // NaN and the infinities have no integer part; converting them would be undefined.
    if (!std::isfinite(d))
        failType(key, QStringLiteral("a finite number"), *value);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // 2^63 itself is one more than the largest qint64, hence >=. At the lower end -2^63 does fit,
    // hence the plain < there.
    if (d >= limit)
        return std::numeric_limits<qint64>::max();
    if (d < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

double DocumentReader::real(const QString &key, double fallback) const
{
    return optionalReal(key).value_or(fallback);
}

std::optional<double> DocumentReader::optionalReal(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    return expectNumber(key, *value).toDouble();
}

cloud::Timestamp DocumentReader::timestamp(const QString &key, const cloud::Timestamp &fallback) const
{
    return optionalTimestamp(key).value_or(fallback);
}

std::optional<cloud::Timestamp> DocumentReader::optionalTimestamp(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    return expect(key, *value, Value::Type::Timestamp).toTimestamp();
}

cloud::Timestamp DocumentReader::requiredTimestamp(const QString &key) const
{
    const auto value = optionalTimestamp(key);
    // A null lands here as well. failMissing() throws, so the value below is present.
    if (!value)
        failMissing(key);
    return *value;
}

QStringList DocumentReader::stringList(const QString &key) const
{
    return optionalStringList(key).value_or(QStringList());
}

// Keeps an absent list (nullopt) apart from a stored empty one, a difference that stringList()
// drops.
std::optional<QStringList> DocumentReader::optionalStringList(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return std::nullopt;
    const auto &elements = expect(key, *value, Value::Type::Array).toList();
    QStringList result;
    result.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // A null is refused inside a list, unlike a null for the whole key. The index in the error
        // counts from 0.
        if (elements[i].type() != Value::Type::String)
            failElement(key, QStringLiteral("element %1").arg(i), describe(Value::Type::String), elements[i]);
        result << elements[i].toString();
    }
    return result;
}

// An absent key and an empty list give the same result. One element that is not a map fails the
// whole read.
QList<cloud::ValueMap> DocumentReader::mapList(const QString &key) const
{
    const Value *value = present(key);
    if (!value)
        return {};
    const auto &elements = expect(key, *value, Value::Type::Array).toList();
    QList<cloud::ValueMap> result;
    result.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].type() != Value::Type::Map)
            failElement(key, QStringLiteral("element %1").arg(i), describe(Value::Type::Map), elements[i]);
        result << elements[i].toMap();
    }
    return result;
}

cloud::ValueMap DocumentReader::map(const QString &key, const cloud::ValueMap &fallback) const
{
    const Value *value = present(key);
    if (!value)
        return fallback;
    return expect(key, *value, Value::Type::Map).toMap();
}

// Cuts to whole microseconds without rounding: 123456789 nanoseconds become 123456000.
cloud::Timestamp toStoredPrecision(const cloud::Timestamp &timestamp)
{
    return cloud::Timestamp{timestamp.seconds, timestamp.nanos - timestamp.nanos % 1000};
}

// Throws before data() is read, so a missing document cannot pass for one whose fields are all
// absent.
cloud::ValueMap existingData(const cloud::DocumentSnapshot &document)
{
    if (!document.exists())
        throw RecordError(QStringLiteral("%1: no such document").arg(document.path()));
    return document.data();
}

// Order, duplicates and empty texts are kept, one value for each text.
cloud::ValueList toValueList(const QStringList &texts)
{
    cloud::ValueList list;
    list.reserve(texts.size());
    for (const QString &text : texts)
        list << Value(text);
    return list;
}

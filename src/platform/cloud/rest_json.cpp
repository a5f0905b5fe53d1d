/*
 * Converts database values to and from the JSON form in which a value is an object naming its
 * type, such as {"integerValue": "5"}. Decoding goes through Decoder, which descends recursively
 * and carries a text describing the current location, so that an error can name the spot; a flag
 * selects the strict or the lenient reading. Encoding descends the same tree from documents
 * through fields to values. Reference paths become full resource names on the way out and are cut
 * back to plain document paths on the way in, which is why only encoding needs a project id.
 */
#include "platform/cloud/rest_json.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace cloud::rest_json {

namespace {

using json::JsonValue;

// The one database name that documentsRoot writes and that documentPathFromName accepts.
const QString kDefaultDatabase = QStringLiteral("(default)");

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("%1: %2").arg(where, what));
}

QString formatDouble(double value)
{
    // The shortest form of a double takes at most 24 characters, so to_chars has room enough. A
    // whole number comes out without a decimal point, 1.0 as "1"; the member name doubleValue is
    // what keeps its type.
    char buffer[64];
    // The shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Wraps a payload under its type name: "booleanValue" and true give {"booleanValue": true}.
JsonValue typed(const char *member, JsonValue value)
{
    return JsonValue::object({{QString::fromLatin1(member), std::move(value)}});
}

// Accepts only a text that is a 64-bit decimal integer from start to end. std::from_chars takes no
// leading blank or '+', and the comparison with end refuses leftovers, so " 5", "1.0" and "1e3"
// all give nullopt.
std::optional<qint64> integerText(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    qint64 value = 0;
    const char *end = latin.constData() + latin.size();
    const auto result = std::from_chars(latin.constData(), end, value);
    if (latin.isEmpty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// Follows the same whole-text rule as integerText, independent of the locale. An empty text and a
// number beyond the range of a double, such as 1e999, give nullopt.
std::optional<double> doubleText(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const char *end = latin.constData() + latin.size();
    const auto result = std::from_chars(latin.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// A JSON value taken as it is, in the nearest value type; numbers are reals.
Value plain(const JsonValue &json)
{
    switch (json.type()) {
    case JsonValue::Type::Bool: return json.toBool();
    case JsonValue::Type::Number: {
        // A number that does not fit a double reads as null instead of raising an error.
        const std::optional<double> number = doubleText(json.text());
        return number ? Value(*number) : Value();
    }
    case JsonValue::Type::String: return json.text();
    case JsonValue::Type::Array: {
        ValueList list;
        for (const JsonValue &element : json.elements())
            list.append(plain(element));
        return list;
    }
    // Nested objects become maps as they stand: a member called "stringValue" has no special
    // meaning in this reading.
    case JsonValue::Type::Object: {
        ValueMap map;
        for (const auto &[key, member] : json.members())
            map.insert(key, plain(member));
        return map;
    }
    case JsonValue::Type::Null: break;
    }
    return {};
}

// One reader for both readings: the strict one refuses what the lenient one reads as null or as
// it stands.
class Decoder
{
public:
    explicit Decoder(bool lenient) : m_lenient(lenient) {}

    // Finds the type name in json and hands its payload to the matching reader; arrays and maps
    // come back here for their elements. Anything but an object throws in both modes. Strictly,
    // the object must have exactly one member with a known name; leniently, extra members are
    // ignored and an object without a known name reads as null.
    Value value(const JsonValue &json, const QString &where) const
    {
        if (!json.isObject())
            fail(where,
                 QStringLiteral("expected a value object such as {\"stringValue\": \"...\"}, found %1")
                     .arg(JsonValue::typeName(json.type())));
        QString kind;
        const JsonValue *inner = m_lenient ? firstKnownMember(json, &kind) : soleMember(json, where, &kind);
        if (!inner)
            return {};
        if (kind == QLatin1String("nullValue")) {
            // The strict reading takes JSON null or the enum name "NULL_VALUE"; the lenient one
            // ignores the payload.
            if (!m_lenient && !inner->isNull() && !(inner->isString() && inner->text() == QLatin1String("NULL_VALUE")))
                fail(where, QStringLiteral("nullValue must be null"));
            return {};
        }
        // Leniently, a payload of another JSON type is kept: {"stringValue": 5} gives the double
        // 5.0.
        if (kind == QLatin1String("stringValue"))
            return m_lenient ? plain(*inner) : requireString(*inner, where, kind);
        if (kind == QLatin1String("booleanValue")) {
            if (m_lenient)
                return plain(*inner);
            if (!inner->isBool())
                fail(where,
                     QStringLiteral("booleanValue must be true or false, found %1")
                         .arg(JsonValue::typeName(inner->type())));
            return inner->toBool();
        }
        if (kind == QLatin1String("integerValue"))
            return integer(*inner, where);
        // Only the strict reading turns the text "NaN" into a number; leniently it stays a string.
        if (kind == QLatin1String("doubleValue"))
            return m_lenient ? plain(*inner) : real(*inner, where);
        if (kind == QLatin1String("timestampValue"))
            return timestamp(*inner, where);
        if (kind == QLatin1String("arrayValue"))
            return list(*inner, where);
        if (kind == QLatin1String("mapValue")) {
            const JsonValue *fields = container(*inner, where, kind, QStringLiteral("fields"), JsonValue::Type::Object);
            // A mapValue without "fields" is an empty map. The this-> is needed because the local
            // pointer hides the method of the same name.
            return fields ? this->fields(*fields, where) : ValueMap();
        }
        // firstKnownMember does not look for this name or the next two, so these three branches
        // run in strict mode only. Leniently, an object with just such a member reads as null.
        if (kind == QLatin1String("bytesValue"))
            return bytes(*inner, where);
        if (kind == QLatin1String("referenceValue"))
            return Value::reference(documentPathFromName(requireString(*inner, where, kind), where));
        if (kind == QLatin1String("geoPointValue"))
            return geoPoint(*inner, where);
        // Reached in strict mode only, since each name the lenient lookup can return is handled
        // above. fail() does not return, so no value is needed after it.
        fail(where, QStringLiteral("unknown value type \"%1\"").arg(kind));
    }

    // Reads both the top-level fields of a document and the inside of a mapValue, calling value()
    // for each member. The location grows with the depth: member "b" of the map "a" is reported as
    // a.b.
    ValueMap fields(const JsonValue &json, const QString &where) const
    {
        if (!json.isObject())
            fail(where, QStringLiteral("fields must be an object, found %1").arg(JsonValue::typeName(json.type())));
        ValueMap map;
        for (const auto &[key, member] : json.members()) {
            const QString at = describeMember(where, key);
            if (!m_lenient && key.isEmpty())
                fail(at, QStringLiteral("a field name cannot be empty"));
            map.insert(key, value(member, at));
        }
        return map;
    }

private:
    static const JsonValue *soleMember(const JsonValue &json, const QString &where, QString *kind)
    {
        // Several type names would leave the value ambiguous. The check also guarantees that
        // first() below has an element to return.
        if (json.members().size() != 1)
            fail(where,
                 QStringLiteral("a value object must have exactly one member, found %1").arg(json.members().size()));
        *kind = json.members().first().first;
        return &json.members().first().second;
    }

    // The order of kOrder decides, not the order in the JSON: {"doubleValue": 1, "integerValue":
    // "2"} is read as the integer 2. When nothing matches, kind is left untouched and the caller
    // must not use it.
    static const JsonValue *firstKnownMember(const JsonValue &json, QString *kind)
    {
        static const QStringList kOrder{QStringLiteral("stringValue"),  QStringLiteral("booleanValue"),
                                        QStringLiteral("integerValue"), QStringLiteral("doubleValue"),
                                        QStringLiteral("nullValue"),    QStringLiteral("timestampValue"),
                                        QStringLiteral("arrayValue"),   QStringLiteral("mapValue")};
        for (const QString &name : kOrder) {
            if (const JsonValue *member = json.member(name)) {
                *kind = name;
                return member;
            }
        }
        return nullptr;
    }

    static QString requireString(const JsonValue &json, const QString &where, const QString &member)
    {
        if (!json.isString())
            fail(where, QStringLiteral("%1 must be a string, found %2").arg(member, JsonValue::typeName(json.type())));
        return json.text();
    }

    Value integer(const JsonValue &json, const QString &where) const
    {
        if (m_lenient) {
            if (json.isString()) {
                // Read as a text is read: a sign and surrounding blanks are allowed.
                bool ok = false;
                const qint64 number = json.text().toLongLong(&ok, 10);
                // Text that is no integer, or one beyond 64 bits, reads as null.
                return ok ? Value(number) : Value();
            }
            // A number written with a fraction or an exponent, even 5.0, is not taken as an
            // integer and reads as null.
            const std::optional<qint64> whole = json.isNumber() ? integerText(json.text()) : std::nullopt;
            return whole ? Value(*whole) : Value();
        }
        // The web interface writes 64-bit integers as strings; a plain JSON integer is accepted too.
        if (!json.isString() && !json.isNumber())
            fail(where,
                 QStringLiteral("integerValue must be a string of digits, found %1")
                     .arg(JsonValue::typeName(json.type())));
        const QByteArray text = json.text().toLatin1();
        qint64 value = 0;
        const char *end = text.constData() + text.size();
        const auto result = std::from_chars(text.constData(), end, value);
        // Range is tested before form so that each mistake gets its own message:
        // 9223372036854775808 is reported as not a 64-bit integer, while "12a" and "1.5" are
        // reported as not whole numbers by the next check.
        if (text.isEmpty() || result.ec == std::errc::result_out_of_range)
            fail(where, QStringLiteral("integerValue \"%1\" is not a 64-bit integer").arg(json.text()));
        if (result.ec != std::errc() || result.ptr != end)
            fail(where, QStringLiteral("integerValue \"%1\" is not a whole number").arg(json.text()));
        return value;
    }

    // Takes JSON numbers and the three texts encodeValue writes for values JSON cannot spell.
    // Other strings are refused, even "1.5".
    static Value real(const JsonValue &json, const QString &where)
    {
        if (json.isNumber()) {
            if (const std::optional<double> number = doubleText(json.text()))
                return *number;
            fail(where, QStringLiteral("doubleValue %1 is out of the range of a double").arg(json.text()));
        }
        if (json.isString()) {
            if (json.text() == QLatin1String("NaN"))
                return std::numeric_limits<double>::quiet_NaN();
            if (json.text() == QLatin1String("Infinity"))
                return std::numeric_limits<double>::infinity();
            if (json.text() == QLatin1String("-Infinity"))
                return -std::numeric_limits<double>::infinity();
        }
        fail(where, QStringLiteral("doubleValue must be a number or \"NaN\", \"Infinity\", \"-Infinity\""));
    }

    Value timestamp(const JsonValue &json, const QString &where) const
    {
        if (m_lenient && !json.isString())
            return {};
        const QString text = requireString(json, where, QStringLiteral("timestampValue"));
        // The exact reading comes first in both modes, because QDateTime keeps only milliseconds
        // and would cut finer fractions.
        if (const std::optional<Timestamp> exact = Timestamp::fromRfc3339(text))
            return *exact;
        if (!m_lenient)
            fail(where,
                 QStringLiteral("timestampValue \"%1\" is not an RFC 3339 time such as 2026-12-15T09:30:00.123456Z")
                     .arg(text));
        // Without an offset the time is local, as ISO 8601 has it.
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Only the lenient reading gets this far. A text that neither parser understands becomes
        // null.
        return parsed.isValid() ? Value(Timestamp::fromDateTime(parsed)) : Value();
    }

    Value list(const JsonValue &inner, const QString &where) const
    {
        const JsonValue *values =
            container(inner, where, QStringLiteral("arrayValue"), QStringLiteral("values"), JsonValue::Type::Array);
        ValueList result;
        // {"arrayValue": {}} is how an empty array is written, so a missing "values" is not an
        // error.
        if (!values)
            return result;
        // The index goes into the location, so an error in the third element of tags is reported
        // at tags[2].
        for (qsizetype i = 0; i < values->elements().size(); ++i)
            result.append(value(values->elements()[i], QStringLiteral("%1[%2]").arg(where).arg(i)));
        return result;
    }

    // The one member of an arrayValue or a mapValue object; none when absent (or null, leniently).
    const JsonValue *container(const JsonValue &inner, const QString &where, const QString &kind, const QString &member,
                               JsonValue::Type type) const
    {
        // This check and the type check at the end hold in both modes: the lenient reading
        // forgives an absent or null member, not one of the wrong shape.
        if (!inner.isObject())
            fail(where, QStringLiteral("%1 must be an object {\"%2\": ...}").arg(kind, member));
        // Without this a misspelt member, such as "value" for "values", would pass for an empty
        // container.
        if (!m_lenient) {
            for (const JsonValue::Member &m : inner.members()) {
                if (m.first != member)
                    fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
            }
        }
        const JsonValue *found = inner.member(member);
        // In strict mode a null member goes on to the type check below and is refused there.
        if (!found || (m_lenient && found->isNull()))
            return nullptr;
        if (found->type() != type)
            fail(where, QStringLiteral("%1.%2 must be %3").arg(kind, member, JsonValue::typeName(type)));
        return found;
    }

    static Value bytes(const JsonValue &inner, const QString &where)
    {
        const QByteArray text = requireString(inner, where, QStringLiteral("bytesValue")).toLatin1();
        // The standard alphabet is tried first and the URL-safe one second; they differ only in
        // '+' and '/' against '-' and '_'. The abort option matters, because without it Qt skips
        // invalid characters and a damaged text would decode to wrong bytes. A text that mixes
        // both alphabets fails both attempts.
        auto decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            decoded = QByteArray::fromBase64Encoding(
                text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(where, QStringLiteral("bytesValue is not base64"));
        return Value::bytes(*decoded);
    }

    static double coordinate(const JsonValue &geo, const QString &key, double limit, const QString &where)
    {
        const JsonValue *json = geo.member(key);
        if (!json)
            return 0; // the web interface leaves out zero coordinates
        const std::optional<double> number = json->isNumber() ? doubleText(json->text()) : std::nullopt;
        if (!number)
            fail(where, QStringLiteral("geoPointValue.%1 must be a number").arg(key));
        // The limits themselves are allowed, so a latitude of exactly 90 passes. The negated form
        // also catches NaN, for which any such comparison is false.
        if (!(std::abs(*number) <= limit))
            fail(where, QStringLiteral("geoPointValue.%1 %2 is outside -%3..%3").arg(key, json->text()).arg(limit));
        return *number;
    }

    static Value geoPoint(const JsonValue &inner, const QString &where)
    {
        if (!inner.isObject())
            fail(where, QStringLiteral("geoPointValue must be an object {\"latitude\": ..., \"longitude\": ...}"));
        // An absent coordinate counts as zero, so a misspelt name has to be refused here or it
        // would silently become 0.
        for (const JsonValue::Member &m : inner.members()) {
            if (m.first != QLatin1String("latitude") && m.first != QLatin1String("longitude"))
                fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
        }
        return GeoPoint{coordinate(inner, QStringLiteral("latitude"), 90, where),
                        coordinate(inner, QStringLiteral("longitude"), 180, where)};
    }

    bool m_lenient;
};

} // namespace

// Extends a location by one member. A name of letters, digits and underscores that does not start
// with a digit is joined with a dot, as in a.b; any other name, the empty one included, is put in
// brackets, as in a["b-c"]. An empty location gives just the name, without a leading dot.
QString describeMember(const QString &where, const QString &name)
{
    bool plainName = !name.isEmpty() && !name[0].isDigit();
    for (const QChar c : name)
        plainName = plainName && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (plainName)
        return where.isEmpty() ? name : where + QLatin1Char('.') + name;
    return where + QStringLiteral("[\"%1\"]").arg(name);
}

QString documentsRoot(const QString &projectId)
{
    return QStringLiteral("projects/%1/databases/%2/documents").arg(projectId, kDefaultDatabase);
}

// Joins without checking documentPath. For a valid path documentPathFromName undoes this.
QString fullName(const QString &projectId, const QString &documentPath)
{
    return documentsRoot(projectId) + QLatin1Char('/') + documentPath;
}

// Accepts a full resource name or a bare document path and returns the bare path. A text starting
// with "projects/" is treated as a full name; its project id must not be empty and is then
// dropped.
QString documentPathFromName(const QString &name, const QString &where)
{
    QString path = name;
    if (name.startsWith(QLatin1String("projects/"))) {
        const QStringList parts = name.split(QLatin1Char('/'));
        // The size test has to come first, since it makes the indexed reads after it valid.
        if (parts.size() < 6 || parts[1].isEmpty() || parts[2] != QLatin1String("databases")
            || parts[3] != kDefaultDatabase || parts[4] != QLatin1String("documents"))
            fail(where,
                 QStringLiteral(
                     "\"%1\" is not a document name of the form projects/{project}/databases/(default)/documents/PATH")
                     .arg(name));
        // "projects/p/databases/(default)/documents/users/u1" splits into seven parts, and those
        // from index 5 on give "users/u1".
        path = parts.mid(5).join(QLatin1Char('/'));
    }
    // Applies to both forms. A full name that stops at a collection has the six parts required
    // above and is refused here.
    if (!isDocumentPath(path))
        fail(where,
             QStringLiteral("\"%1\" is not a document path (collection/document[/collection/document...])").arg(name));
    return path;
}

// Produces the typed form that the strict decoder reads back, calling itself for array elements
// and, through encodeFields, for map entries.
JsonValue encodeValue(const Value &value, const QString &projectId)
{
    using Type = Value::Type;
    switch (value.type()) {
    case Type::Null: return typed("nullValue", JsonValue());
    case Type::Boolean: return typed("booleanValue", JsonValue::boolean(value.toBool()));
    // Written as text because many JSON readers hold numbers as doubles, which are not exact for
    // all integers above 2^53.
    case Type::Integer: return typed("integerValue", JsonValue::string(QString::number(value.toInteger())));
    case Type::Double: {
        // JSON has no spelling for these; the web interface writes them as texts.
        const double d = value.toDouble();
        if (std::isnan(d))
            return typed("doubleValue", JsonValue::string(QStringLiteral("NaN")));
        if (std::isinf(d))
            return typed("doubleValue",
                         JsonValue::string(d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity")));
        return typed("doubleValue", JsonValue::number(formatDouble(d)));
    }
    case Type::Timestamp: return typed("timestampValue", JsonValue::string(value.toTimestamp().toRfc3339()));
    case Type::String: return typed("stringValue", JsonValue::string(value.toString()));
    case Type::Bytes: return typed("bytesValue", JsonValue::string(QString::fromLatin1(value.toBytes().toBase64())));
    // Widens the document path held by the value to a full resource name; decoding cuts it back.
    case Type::Reference: return typed("referenceValue", JsonValue::string(fullName(projectId, value.toString())));
    case Type::GeoPoint: {
        const GeoPoint geo = value.toGeoPoint();
        return typed(
            "geoPointValue",
            JsonValue::object({{QStringLiteral("latitude"), JsonValue::number(formatDouble(geo.latitude))},
                               {QStringLiteral("longitude"), JsonValue::number(formatDouble(geo.longitude))}}));
    }
    case Type::Array: {
        JsonValue array = JsonValue::object();
        // An empty array is written as {"arrayValue": {}}, without "values", which the decoder
        // reads back as an empty list. Maps below leave out "fields" in the same way.
        if (!value.toList().isEmpty()) {
            JsonValue values = JsonValue::array();
            for (const Value &element : value.toList())
                values.append(encodeValue(element, projectId));
            array.insert(QStringLiteral("values"), std::move(values));
        }
        return typed("arrayValue", std::move(array));
    }
    case Type::Map: {
        JsonValue map = JsonValue::object();
        if (!value.toMap().isEmpty())
            map.insert(QStringLiteral("fields"), encodeFields(value.toMap(), projectId));
        return typed("mapValue", std::move(map));
    }
    // Leaves the switch for the throw below. A sentinel nested in an array or a map ends up there
    // too, through the recursion.
    case Type::Sentinel: break;
    }
    throw CloudError(ErrorCode::Internal, QStringLiteral("A stored value cannot be a write transform"));
}

JsonValue encodeFields(const ValueMap &fields, const QString &projectId)
{
    JsonValue object = JsonValue::object();
    for (const auto &[key, value] : fields)
        object.insert(key, encodeValue(value, projectId));
    return object;
}

// name is written as given, so the caller supplies it in the form the reader expects. projectId
// serves only for references inside the fields.
JsonValue encodeDocument(const DocumentData &document, const QString &name, const QString &projectId)
{
    JsonValue json = JsonValue::object({{QStringLiteral("name"), JsonValue::string(name)}});
    // A document without fields has no "fields" member at all, so readers must treat its absence
    // as empty.
    if (!document.fields.isEmpty())
        json.insert(QStringLiteral("fields"), encodeFields(document.fields, projectId));
    json.insert(QStringLiteral("createTime"), JsonValue::string(document.createTime.toRfc3339()));
    json.insert(QStringLiteral("updateTime"), JsonValue::string(document.updateTime.toRfc3339()));
    return json;
}

Value decodeValue(const JsonValue &typed, const QString &where)
{
    return Decoder(false).value(typed, where);
}

// Strict like decodeValue, but it starts from a bare object of named fields, without a mapValue
// around it.
ValueMap decodeFields(const JsonValue &fields, const QString &where)
{
    return Decoder(false).fields(fields, where);
}

// Lenient does not mean that it cannot throw: something other than a value object, or an
// arrayValue or mapValue of the wrong shape, still raises InvalidArgument, at any depth.
Value decodeValueLeniently(const JsonValue &typed, const QString &where)
{
    return Decoder(true).value(typed, where);
}

} // namespace cloud::rest_json

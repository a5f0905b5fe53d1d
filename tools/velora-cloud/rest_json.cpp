/*
 * Converts values, field maps and documents to and from typed JSON, in which each value is an
 * object with one member naming its type, such as {"integerValue": "5"}. Encoding and decoding
 * both recurse: a map value goes through the fields function, which calls the value function for
 * each entry. While decoding, a where text grows with the depth, for example to fields.tags[2],
 * and ends up in the ToolError, so a fault can be found in a large input. Document names are full
 * in references and plain paths inside the program.
 */
#include "rest_json.h"

#include "tool_error.h"

#include <platform/cloud/path.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace velora_cloud::rest_json {

namespace {

// Used both to build full names and to check them, so the two cannot drift apart.
const QString kDefaultDatabase = QStringLiteral("(default)");

// JSON has no number for NaN, hence the null string. For double values encodeValue handles NaN and
// the infinities itself before it calls this.
QString formatDouble(double value)
{
    if (std::isnan(value))
        return {};
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code needs no check.
    char buffer[64];
    // The shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A double of 5.0 comes out as "5"; it stays a double when read back because its member is
    // called doubleValue.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Being noreturn, it can end a function that must return a value, as in decodeDouble and
// decodeValue.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ToolError(QStringLiteral("%1: %2").arg(where, what));
}

// Gives the type name through name and the content as the result. The result refers into json, so
// json must outlive it. An object with no member or with two is refused, since its type would be
// missing or ambiguous.
const JsonValue &soleMember(const JsonValue &json, const QString &where, QString *name)
{
    if (!json.isObject())
        fail(where,
             QStringLiteral("expected a value object such as {\"stringValue\": \"...\"}, found %1")
                 .arg(JsonValue::typeName(json.type())));
    if (json.members().size() != 1)
        fail(where, QStringLiteral("a value object must have exactly one member, found %1").arg(json.members().size()));
    *name = json.members().first().first;
    return json.members().first().second;
}

qint64 decodeInteger(const JsonValue &json, const QString &where)
{
    // The web interface writes 64-bit integers as strings; a plain JSON integer is accepted too.
    if (!json.isString() && !json.isNumber())
        fail(where,
             QStringLiteral("integerValue must be a string of digits, found %1").arg(JsonValue::typeName(json.type())));
    const QByteArray text = json.text().toLatin1();
    qint64 value = 0;
    const char *end = text.constData() + text.size();
    const auto result = std::from_chars(text.constData(), end, value);
    // 9223372036854775808, one above the largest value, is reported here, and so is an empty text.
    if (text.isEmpty() || result.ec == std::errc::result_out_of_range)
        fail(where, QStringLiteral("integerValue \"%1\" is not a 64-bit integer").arg(json.text()));
    // Parsing must use up the whole text: "1.5" stops at the dot and "1e3" at the e, so both are
    // refused. A leading plus sign or blank is not accepted either.
    if (result.ec != std::errc() || result.ptr != end || json.text().size() != text.size())
        fail(where, QStringLiteral("integerValue \"%1\" is not a whole number").arg(json.text()));
    return value;
}

// from_chars ignores the locale, so the decimal sign is a dot on every system. It would also take
// "inf" and "nan", but both callers check isNumber first. A number such as 1e400 is reported as
// out of range rather than turned into infinity.
double parseDouble(const QString &text, const QString &where, const QString &member)
{
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const char *end = latin.constData() + latin.size();
    const auto result = std::from_chars(latin.constData(), end, value);
    if (result.ec == std::errc::result_out_of_range)
        fail(where, QStringLiteral("%1 %2 is out of the range of a double").arg(member, text));
    if (result.ec != std::errc() || result.ptr != end)
        fail(where, QStringLiteral("%1 \"%2\" is not a number").arg(member, text));
    return value;
}

double decodeDouble(const JsonValue &json, const QString &where)
{
    if (json.isNumber())
        return parseDouble(json.text(), where, QStringLiteral("doubleValue"));
    if (json.isString()) {
        if (json.text() == QLatin1String("NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (json.text() == QLatin1String("Infinity"))
            return std::numeric_limits<double>::infinity();
        if (json.text() == QLatin1String("-Infinity"))
            return -std::numeric_limits<double>::infinity();
    }
    // Other strings end here too: unlike an integer, a double written as "1.5" in quotes is
    // refused.
    fail(where, QStringLiteral("doubleValue must be a number or \"NaN\", \"Infinity\", \"-Infinity\""));
}

QString requireString(const JsonValue &json, const QString &where, const QString &member)
{
    if (!json.isString())
        fail(where, QStringLiteral("%1 must be a string, found %2").arg(member, JsonValue::typeName(json.type())));
    return json.text();
}

double decodeCoordinate(const JsonValue &geo, const QString &key, double limit, const QString &where)
{
    const JsonValue *json = geo.member(key);
    if (!json)
        return 0; // the web interface leaves out zero coordinates
    if (!json->isNumber())
        fail(where, QStringLiteral("geoPointValue.%1 must be a number").arg(key));
    const double value = parseDouble(json->text(), where, key);
    // Written as a negated comparison so that NaN, for which each comparison is false, would fail
    // as well. The limit itself is allowed: a latitude of 90 passes, 90.5 does not.
    if (!(std::abs(value) <= limit))
        fail(where, QStringLiteral("geoPointValue.%1 %2 is outside -%3..%3").arg(key, json->text()).arg(limit));
    return value;
}

// Without this check a misspelt member would be lost silently: {"valeus": [...]} would decode as
// an empty array, because a missing "values" is allowed.
void onlyMembers(const JsonValue &json, const QStringList &allowed, const QString &where)
{
    for (const JsonValue::Member &m : json.members()) {
        if (!allowed.contains(m.first))
            fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
    }
}

} // namespace

// Extends a position by one member name. Under fields, price gives fields.price, while names with
// other characters, a leading digit or no characters are put in brackets, as in
// fields["unit-price"], so that the dots stay unambiguous.
QString describeMember(const QString &where, const QString &name)
{
    bool plain = !name.isEmpty() && !name[0].isDigit();
    for (const QChar c : name)
        plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (plain)
        return where.isEmpty() ? name : where + QLatin1Char('.') + name;
    return where + QStringLiteral("[\"%1\"]").arg(name);
}

QString documentsRoot()
{
    return QStringLiteral("projects/%1/databases/%2/documents").arg(kProjectId, kDefaultDatabase);
}

QString fullName(const QString &documentPath)
{
    return documentsRoot() + QLatin1Char('/') + documentPath;
}

// Takes a full name or a plain path and returns the plain path. The project in a full name must
// not be empty but is not compared with kProjectId, so names from another project are accepted and
// lose their project here.
QString documentPathFromName(const QString &name, const QString &where)
{
    QString path = name;
    if (name.startsWith(QLatin1String("projects/"))) {
        const QStringList parts = name.split(QLatin1Char('/'));
        // The path starts at the sixth part: projects/p/databases/(default)/documents/users/u1
        // splits into seven, and joining from index 5 gives users/u1.
        if (parts.size() < 6 || parts[1].isEmpty() || parts[2] != QLatin1String("databases")
            || parts[3] != kDefaultDatabase || parts[4] != QLatin1String("documents"))
            fail(where,
                 QStringLiteral(
                     "\"%1\" is not a document name of the form projects/{project}/databases/(default)/documents/PATH")
                     .arg(name));
        path = parts.mid(5).join(QLatin1Char('/'));
    }
    // Checks the path in both cases, but the message quotes the name as it was given.
    if (!cloud::isDocumentPath(path))
        fail(where,
             QStringLiteral("\"%1\" is not a document path (collection/document[/collection/document...])").arg(name));
    return path;
}

JsonValue encodeValue(const cloud::Value &value)
{
    using Type = cloud::Value::Type;
    auto one = [](const char *member, JsonValue v) {
        return JsonValue::object({{QString::fromLatin1(member), std::move(v)}});
    };
    switch (value.type()) {
    case Type::Null: return one("nullValue", JsonValue());
    case Type::Boolean: return one("booleanValue", JsonValue::boolean(value.toBool()));
    // Written as a string because many JSON readers hold numbers as doubles, which are exact only
    // up to 2^53: 9007199254740993 would turn into 9007199254740992.
    case Type::Integer: return one("integerValue", JsonValue::string(QString::number(value.toInteger())));
    case Type::Double: {
        const double d = value.toDouble();
        // NaN and the infinities have no JSON number, so they become the strings that decodeDouble
        // recognises.
        if (std::isnan(d))
            return one("doubleValue", JsonValue::string(QStringLiteral("NaN")));
        if (std::isinf(d))
            return one("doubleValue",
                       JsonValue::string(d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity")));
        return one("doubleValue", JsonValue::number(formatDouble(d)));
    }
    case Type::Timestamp: return one("timestampValue", JsonValue::string(value.toTimestamp().toRfc3339()));
    case Type::String: return one("stringValue", JsonValue::string(value.toString()));
    case Type::Bytes: return one("bytesValue", JsonValue::string(QString::fromLatin1(value.toBytes().toBase64())));
    // The value holds only the plain path; decoding strips the added root again.
    case Type::Reference: return one("referenceValue", JsonValue::string(fullName(value.toString())));
    case Type::GeoPoint: {
        const cloud::GeoPoint geo = value.toGeoPoint();
        return one("geoPointValue",
                   JsonValue::object({{QStringLiteral("latitude"), JsonValue::number(formatDouble(geo.latitude))},
                                      {QStringLiteral("longitude"), JsonValue::number(formatDouble(geo.longitude))}}));
    }
    // An empty array still gets its "values" member, though decoding does not need it.
    case Type::Array: {
        JsonValue values = JsonValue::array();
        for (const cloud::Value &element : value.toList())
            values.append(encodeValue(element));
        return one("arrayValue", JsonValue::object({{QStringLiteral("values"), values}}));
    }
    case Type::Map:
        return one("mapValue", JsonValue::object({{QStringLiteral("fields"), encodeFields(value.toMap())}}));
    // A transform has no stored form, so it leaves the switch and throws. Elements of arrays and
    // maps come through here as well, so one nested at depth is also refused.
    case Type::Sentinel: break;
    }
    throw ToolError(QStringLiteral("a field transform cannot be written as a stored value"));
}

JsonValue encodeFields(const cloud::ValueMap &fields)
{
    JsonValue object = JsonValue::object();
    for (const auto &[key, value] : fields)
        object.insert(key, encodeValue(value));
    return object;
}

// The name is the plain path, not the full name that references get; documentPathFromName accepts
// either.
JsonValue encodeDocument(const cloud::DocumentData &document)
{
    return JsonValue::object({
        {QStringLiteral("name"), JsonValue::string(document.path)},
        {QStringLiteral("fields"), encodeFields(document.fields)},
        {QStringLiteral("createTime"), JsonValue::string(document.createTime.toRfc3339())},
        {QStringLiteral("updateTime"), JsonValue::string(document.updateTime.toRfc3339())},
    });
}

// The inverse of encodeValue, but more lenient: it also takes plain JSON integers, URL-style
// base64 and containers without their inner member. A nested fault throws at once, so no partly
// decoded value is returned.
cloud::Value decodeValue(const JsonValue &json, const QString &where)
{
    QString kind;
    const JsonValue &inner = soleMember(json, where, &kind);
    if (kind == QLatin1String("nullValue")) {
        // Besides null itself, the name of the enum value is accepted, as some writers of this
        // format put it there.
        if (!inner.isNull() && !(inner.isString() && inner.text() == QLatin1String("NULL_VALUE")))
            fail(where, QStringLiteral("nullValue must be null"));
        return {};
    }
    if (kind == QLatin1String("booleanValue")) {
        if (!inner.isBool())
            fail(where,
                 QStringLiteral("booleanValue must be true or false, found %1").arg(JsonValue::typeName(inner.type())));
        return inner.toBool();
    }
    if (kind == QLatin1String("integerValue"))
        return decodeInteger(inner, where);
    if (kind == QLatin1String("doubleValue"))
        return decodeDouble(inner, where);
    if (kind == QLatin1String("timestampValue")) {
        const QString text = requireString(inner, where, kind);
        const auto timestamp = cloud::Timestamp::fromRfc3339(text);
        if (!timestamp)
            fail(where,
                 QStringLiteral("timestampValue \"%1\" is not an RFC 3339 time such as 2026-12-15T09:30:00.123456Z")
                     .arg(text));
        return *timestamp;
    }
    if (kind == QLatin1String("stringValue"))
        return requireString(inner, where, kind);
    if (kind == QLatin1String("bytesValue")) {
        const QByteArray text = requireString(inner, where, kind).toLatin1();
        // Tries the standard alphabet first, then the URL one with - and _ in place of + and /.
        // Aborting on errors is essential: by default Qt skips invalid characters, so the first
        // attempt would succeed with wrong bytes and the second would never run. A text that mixes
        // both alphabets fails twice and is refused.
        auto decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            decoded = QByteArray::fromBase64Encoding(
                text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(where, QStringLiteral("bytesValue is not base64"));
        return cloud::Value::bytes(*decoded);
    }
    if (kind == QLatin1String("referenceValue")) {
        const QString path = documentPathFromName(requireString(inner, where, kind), where);
        return cloud::Value::reference(path);
    }
    if (kind == QLatin1String("geoPointValue")) {
        if (!inner.isObject())
            fail(where, QStringLiteral("geoPointValue must be an object {\"latitude\": ..., \"longitude\": ...}"));
        onlyMembers(inner, {QStringLiteral("latitude"), QStringLiteral("longitude")}, where);
        // Braces evaluate from left to right, so with two bad coordinates the latitude is the one
        // reported.
        return cloud::GeoPoint{decodeCoordinate(inner, QStringLiteral("latitude"), 90, where),
                               decodeCoordinate(inner, QStringLiteral("longitude"), 180, where)};
    }
    if (kind == QLatin1String("arrayValue")) {
        if (!inner.isObject())
            fail(where, QStringLiteral("arrayValue must be an object {\"values\": [...]}"));
        onlyMembers(inner, {QStringLiteral("values")}, where);
        cloud::ValueList list;
        // A missing "values" means an empty array; a present one of another type is a fault.
        if (const JsonValue *values = inner.member(QStringLiteral("values"))) {
            if (!values->isArray())
                fail(where, QStringLiteral("arrayValue.values must be an array"));
            // The index joins the position, so the third element of fields.tags is reported as
            // fields.tags[2].
            for (qsizetype i = 0; i < values->elements().size(); ++i)
                list.append(decodeValue(values->elements()[i], QStringLiteral("%1[%2]").arg(where).arg(i)));
        }
        return list;
    }
    if (kind == QLatin1String("mapValue")) {
        if (!inner.isObject())
            fail(where, QStringLiteral("mapValue must be an object {\"fields\": {...}}"));
        onlyMembers(inner, {QStringLiteral("fields")}, where);
        const JsonValue *fields = inner.member(QStringLiteral("fields"));
        // The position is passed on unchanged, so a nested field reads fields.address.city without
        // the mapValue and fields levels of the JSON.
        return fields ? decodeFields(*fields, where) : cloud::ValueMap();
    }
    fail(where, QStringLiteral("unknown value type \"%1\"").arg(kind));
}

cloud::ValueMap decodeFields(const JsonValue &json, const QString &where)
{
    if (!json.isObject())
        fail(where, QStringLiteral("fields must be an object, found %1").arg(JsonValue::typeName(json.type())));
    cloud::ValueMap map;
    for (const auto &[key, value] : json.members()) {
        // Built before the name is checked, so that an empty name shows up in the message as [""].
        const QString at = describeMember(where, key);
        if (key.isEmpty())
            fail(at, QStringLiteral("a field name cannot be empty"));
        map.insert(key, decodeValue(value, at));
    }
    return map;
}

} // namespace velora_cloud::rest_json

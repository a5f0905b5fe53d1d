/*
 * Turns one typed JSON value into a cloud::Value. parseFirestoreValue picks the first member name
 * it knows and passes the payload to plain, wholeNumber or dateTime; lists and maps call it again
 * for each element. A wrongly shaped list or map throws and abandons the whole parse, nested
 * levels included, while an integer or time that cannot be read only becomes a null Value. Nothing
 * is kept between calls.
 */
#include "services/firestore_rest_value.h"

#include "platform/cloud/cloud_error.h"

#include <QJsonArray>
#include <QVariant>

namespace {

cloud::CloudError malformed(const QString &what)
{
    return cloud::CloudError(cloud::ErrorCode::InvalidArgument, what);
}

// A member taken "as it is": the JSON value itself, in the nearest value type.
cloud::Value plain(const QJsonValue &json)
{
    // The JSON type decides here, not the name of the typed member: {"stringValue": 5} gives the
    // double 5, not a text and not an error.
    switch (json.type()) {
    case QJsonValue::Bool: return json.toBool();
    case QJsonValue::Double: return json.toDouble();
    case QJsonValue::String: return json.toString();
    case QJsonValue::Array: {
        cloud::ValueList list;
        for (const QJsonValue &element : json.toArray())
            list.append(plain(element));
        return list;
    }
    case QJsonValue::Object: {
        cloud::ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), plain(it.value()));
        return map;
    }
    // Both leave the switch for the shared return of a null Value.
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return {};
}

// The member's text read as a whole number: 42 and "42" give 42; "4x2", 42.5 and 42.0 give nothing.
cloud::Value wholeNumber(const QJsonValue &json)
{
    if (json.isString()) {
        bool ok = false;
        // A number beyond 64 bits clears ok as well, so "9223372036854775808" gives a null Value
        // rather than a wrapped one.
        const qint64 number = json.toString().toLongLong(&ok, 10);
        return ok ? cloud::Value(number) : cloud::Value();
    }
    // The parser keeps integers apart from numbers written with a fraction or an exponent.
    const QVariant number = json.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    return {};
}

// The RFC 3339 reading goes first because a QDateTime carries no more than milliseconds and would
// drop finer digits; it only serves texts the first reading refuses.
cloud::Value dateTime(const QJsonValue &json)
{
    if (!json.isString())
        return {};
    const QString text = json.toString();
    if (const std::optional<cloud::Timestamp> exact = cloud::Timestamp::fromRfc3339(text))
        return *exact;
    // Without an offset the time is local, as ISO 8601 has it.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return {};
    return cloud::Timestamp::fromDateTime(parsed);
}

// Guards each step down into a list or map. where only goes into the error message and names the
// nearest level, not the whole path from the root.
QJsonObject typedObject(const QJsonValue &json, const QString &where)
{
    if (!json.isObject())
        throw malformed(QStringLiteral("%1 is not a typed value").arg(where));
    return json.toObject();
}

} // namespace

cloud::Value parseFirestoreValue(const QJsonObject &typedValue)
{
    const auto member = [&typedValue](const char *name) { return typedValue.value(QLatin1String(name)); };
    // Presence is tested apart from the value: {"stringValue": null} still takes the stringValue
    // branch, and gives a null Value there.
    const auto has = [&typedValue](const char *name) { return typedValue.contains(QLatin1String(name)); };

    if (has("stringValue"))
        return plain(member("stringValue"));
    if (has("booleanValue"))
        return plain(member("booleanValue"));
    if (has("integerValue"))
        return wholeNumber(member("integerValue"));
    if (has("doubleValue"))
        return plain(member("doubleValue"));
    // The payload is not looked at. Returning here also keeps a later member, such as a
    // timestampValue beside it, from being read.
    if (has("nullValue"))
        return {};
    if (has("timestampValue"))
        return dateTime(member("timestampValue"));
    if (has("arrayValue")) {
        const QJsonValue values =
            typedObject(member("arrayValue"), QStringLiteral("arrayValue")).value(QLatin1String("values"));
        // An arrayValue without values, or with null there, is an empty list: toArray() then gives
        // an empty array and the loop does not run. Any other type is refused, as toArray() would
        // silently turn it into an empty list too.
        if (!values.isUndefined() && !values.isNull() && !values.isArray())
            throw malformed(QStringLiteral("arrayValue.values is not a list"));
        cloud::ValueList list;
        for (const QJsonValue &element : values.toArray())
            list.append(parseFirestoreValue(typedObject(element, QStringLiteral("An element of arrayValue"))));
        return list;
    }
    if (has("mapValue")) {
        const QJsonValue fields =
            typedObject(member("mapValue"), QStringLiteral("mapValue")).value(QLatin1String("fields"));
        // The same rule as for lists: {"mapValue": {}} gives an empty map, while {"mapValue":
        // {"fields": 3}} throws.
        if (!fields.isUndefined() && !fields.isNull() && !fields.isObject())
            throw malformed(QStringLiteral("mapValue.fields is not an object"));
        cloud::ValueMap map;
        const QJsonObject object = fields.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(),
                       parseFirestoreValue(typedObject(it.value(), QStringLiteral("mapValue.fields.") + it.key())));
        return map;
    }
    return {};
}

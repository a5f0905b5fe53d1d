/*
 * Turns values into text that shows their type as well as their content, so that a failed
 * comparison tells apart values that would otherwise look alike. The two describe functions call
 * each other to go down through lists and maps, and the toString overloads pass the result to
 * QTest, which finds them by the namespace of the compared type.
 */
#include "cloud/value_printer.h"

#include <QTest>

namespace cloud {

QString describe(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Integer: return QString::number(value.toInteger());
    // The d marks a double, so 1 and 1.0 print as 1 and 1d; 17 significant digits are enough to
    // tell any two doubles apart.
    case Value::Type::Double: return QString::number(value.toDouble(), 'g', 17) + QStringLiteral("d");
    case Value::Type::Timestamp: return QStringLiteral("ts(%1)").arg(value.toTimestamp().toRfc3339());
    case Value::Type::String: return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case Value::Type::Bytes: return QStringLiteral("bytes(%1)").arg(QString::fromLatin1(value.toBytes().toHex()));
    case Value::Type::Reference: return QStringLiteral("ref(%1)").arg(value.toString());
    case Value::Type::GeoPoint:
        return QStringLiteral("geo(%1,%2)").arg(value.toGeoPoint().latitude).arg(value.toGeoPoint().longitude);
    case Value::Type::Array: {
        QStringList parts;
        for (const Value &element : value.toList())
            parts.append(describe(element));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Value::Type::Map: return describe(value.toMap());
    case Value::Type::Sentinel: return QStringLiteral("sentinel(%1)").arg(int(value.toSentinel().kind));
    }
    return {};
}

QString describe(const ValueMap &map)
{
    QStringList parts;
    for (const auto &[key, value] : map)
        parts.append(key + QStringLiteral(": ") + describe(value));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

char *toString(const Value &value)
{
    // QTest::toString allocates the text with new[], and whoever receives it frees it with
    // delete[].
    return QTest::toString(describe(value));
}

char *toString(const ValueMap &map)
{
    return QTest::toString(describe(map));
}

} // namespace cloud

#include "platform/cloud/embedded/index_key.h"

#include <bit>
#include <cmath>

namespace embedded::IndexKey {

namespace {

using cloud::Value;

quint8 typeTag(Value::Type type)
{
    switch (type) {
    case Value::Type::Null: return 0x10;
    case Value::Type::Boolean: return 0x20;
    case Value::Type::Integer:
    case Value::Type::Double: return 0x30;
    case Value::Type::Timestamp: return 0x40;
    case Value::Type::String: return 0x50;
    case Value::Type::Bytes: return 0x60;
    case Value::Type::Reference: return 0x70;
    case Value::Type::GeoPoint: return 0x80;
    case Value::Type::Array: return 0x90;
    case Value::Type::Map: return 0xa0;
    case Value::Type::Sentinel: break;
    }
    return 0xf0;
}

void putBigEndian(QByteArray &out, quint64 bits, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(quint8(bits >> (8 * i))));
}

// Flips the sign bit of positives and every bit of negatives, so that IEEE doubles sort as unsigned integers.
void putOrderedDouble(QByteArray &out, double value)
{
    if (value == 0)
        value = 0; // -0.0 equals 0
    if (std::isnan(value)) {
        putBigEndian(out, 0, 8); // before every other number, as the database orders them
        return;
    }
    quint64 bits = std::bit_cast<quint64>(value);
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits ^ (quint64(1) << 63);
    putBigEndian(out, bits, 8);
}

// Segments compare one by one: each ends with a byte pair below any content byte.
void putSegments(QByteArray &out, const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    for (const char c : utf8) {
        if (c == '/') {
            out.append('\0').append('\1');
        } else if (c == '\0') {
            out.append('\0').append('\xff');
        } else {
            out.append(c);
        }
    }
    out.append('\0').append('\1');
}

bool hasFixedWidth(Value::Type type)
{
    switch (type) {
    case Value::Type::Null:
    case Value::Type::Boolean:
    case Value::Type::Integer:
    case Value::Type::Double:
    case Value::Type::Timestamp:
    case Value::Type::GeoPoint: return true;
    default: return false;
    }
}

} // namespace

bool isIndexable(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Array:
    case Value::Type::Map:
    case Value::Type::Sentinel: return false;
    case Value::Type::Double: return !std::isnan(value.toDouble());
    default: return true;
    }
}

QByteArray encode(const Value &value)
{
    QByteArray out;
    out.reserve(16);
    out.append(char(typeTag(value.type())));
    switch (value.type()) {
    case Value::Type::Boolean: out.append(char(value.toBool() ? 1 : 0)); break;
    case Value::Type::Integer:
        // Rounding to the nearest double keeps the order, though not always strictly.
        putOrderedDouble(out, double(value.toInteger()));
        break;
    case Value::Type::Double: putOrderedDouble(out, value.toDouble()); break;
    case Value::Type::Timestamp:
        putBigEndian(out, quint64(value.toTimestamp().seconds) ^ (quint64(1) << 63), 8);
        putBigEndian(out, quint64(quint32(value.toTimestamp().nanos)), 4);
        break;
    case Value::Type::String: out.append(value.toString().toUtf8()); break;
    case Value::Type::Bytes: out.append(value.toBytes()); break;
    case Value::Type::Reference: putSegments(out, value.toString()); break;
    case Value::Type::GeoPoint:
        putOrderedDouble(out, value.toGeoPoint().latitude);
        putOrderedDouble(out, value.toGeoPoint().longitude);
        break;
    default: break;
    }
    // The keys of one such type all have one length, so that their trailing zero bytes can go
    // without changing their order: small integers and whole seconds take a few bytes.
    if (hasFixedWidth(value.type())) {
        while (out.size() > 1 && out.back() == '\0')
            out.chop(1);
    }
    return out;
}

QByteArray typeStart(const Value &value)
{
    return QByteArray(1, char(typeTag(value.type())));
}

QByteArray typeEnd(const Value &value)
{
    return QByteArray(1, char(typeTag(value.type()) + 1));
}

} // namespace embedded::IndexKey

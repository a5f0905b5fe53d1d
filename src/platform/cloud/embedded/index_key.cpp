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

// The fixed-width part of a key, written without growing a byte array byte by byte.
class FixedKey
{
public:
    void put(quint8 byte) { m_bytes[m_size++] = char(byte); }
    void putBigEndian(quint64 bits, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            put(quint8(bits >> (8 * i)));
    }
    // Flips the sign bit of positives and every bit of negatives, so that IEEE doubles sort as unsigned integers.
    void putOrderedDouble(double value)
    {
        if (value == 0)
            value = 0; // -0.0 equals 0
        if (std::isnan(value)) {
            putBigEndian(0, 8); // before every other number, as the database orders them
            return;
        }
        quint64 bits = std::bit_cast<quint64>(value);
        bits = (bits & (quint64(1) << 63)) ? ~bits : bits ^ (quint64(1) << 63);
        putBigEndian(bits, 8);
    }
    // The keys of one such type all have one length, so that their trailing zero bytes can go
    // without changing their order: small integers and whole seconds take a few bytes.
    QByteArray trimmed() const
    {
        int size = m_size;
        while (size > 1 && m_bytes[size - 1] == '\0')
            --size;
        return QByteArray(m_bytes, size);
    }

private:
    char m_bytes[1 + 16];
    int m_size = 0;
};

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
    FixedKey fixed;
    fixed.put(typeTag(value.type()));
    switch (value.type()) {
    case Value::Type::Null: break;
    case Value::Type::Boolean: fixed.put(value.toBool() ? 1 : 0); break;
    case Value::Type::Integer:
        // Rounding to the nearest double keeps the order, though not always strictly.
        fixed.putOrderedDouble(double(value.toInteger()));
        break;
    case Value::Type::Double: fixed.putOrderedDouble(value.toDouble()); break;
    case Value::Type::Timestamp:
        fixed.putBigEndian(quint64(value.toTimestamp().seconds) ^ (quint64(1) << 63), 8);
        fixed.putBigEndian(quint64(quint32(value.toTimestamp().nanos)), 4);
        break;
    case Value::Type::GeoPoint:
        fixed.putOrderedDouble(value.toGeoPoint().latitude);
        fixed.putOrderedDouble(value.toGeoPoint().longitude);
        break;
    case Value::Type::String:
    case Value::Type::Bytes:
    case Value::Type::Reference: {
        QByteArray out(1, char(typeTag(value.type())));
        if (value.type() == Value::Type::String)
            out.append(value.toString().toUtf8());
        else if (value.type() == Value::Type::Bytes)
            out.append(value.toBytes());
        else
            putSegments(out, value.toString());
        return out;
    }
    default: break; // arrays and maps have no key of their own
    }
    return fixed.trimmed();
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

/*
 * Converts values and documents to and from protobuf wire bytes, field by field, through
 * WireWriter and WireReader. The two directions mirror each other and are recursive: writeValue
 * and writeMapEntries call one another, as do decodeValue and readMapEntry. A nested message is
 * built in its own writer first and then added to the enclosing one. ResourceNames turns reference
 * paths into full names on the way out and back on the way in. Malformed bytes surface as the
 * exception WireReader throws.
 */
#include "platform/cloud/firebase/value_conversion.h"

#include "platform/cloud/firebase/resource_names.h"
#include "platform/cloud/firebase/wire_reader.h"
#include "platform/cloud/firebase/wire_writer.h"

#include "platform/cloud/cloud_error.h"

#include <cstring>

namespace firebase {
namespace {

using cloud::Value;

// Field numbers of google.firestore.v1.Value.
enum ValueField {
    BooleanValue = 1,
    IntegerValue = 2,
    DoubleValue = 3,
    ReferenceValue = 5,
    MapValue = 6,
    GeoPointValue = 8,
    ArrayValue = 9,
    TimestampValue = 10,
    NullValue = 11,
    StringValue = 17,
    BytesValue = 18,
};

quint64 bitsOf(double value)
{
    quint64 bits;
    // Copies the bit pattern, which is what a fixed64 field carries: 1.0 gives 0x3FF0000000000000,
    // where a cast would give 1.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The view borrows the bytes and must not outlive them. Passing a temporary such as key.toUtf8()
// works because it lives until the end of the full call expression.
std::string_view utf8View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

QString stringOf(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// On the wire a protobuf map is a repeated message with the key in field 1 and the value in field
// 2. The field parameter differs by owner: 1 inside a MapValue, 2 inside a Document.
void writeMapEntries(WireWriter &out, int field, const cloud::ValueMap &map, const ResourceNames &names)
{
    for (const auto &[key, value] : map) {
        WireWriter entry;
        entry.bytes(1, utf8View(key.toUtf8()));
        WireWriter encoded;
        writeValue(encoded, value, names);
        entry.message(2, encoded);
        out.message(field, entry);
    }
}

// A MapValue's or Document's map field entry; later duplicates replace earlier ones in place.
void readMapEntry(cloud::ValueMap &map, std::string_view entry, const ResourceNames &names)
{
    // Either part may be absent from the entry; the key then stays empty and the value null.
    QString key;
    Value value;
    WireReader reader(entry);
    while (reader.next()) {
        if (reader.field() == 1 && reader.wireType() == 2)
            key = stringOf(reader.bytes());
        else if (reader.field() == 2 && reader.wireType() == 2)
            value = decodeValue(reader.bytes(), names);
    }
    map.insert(key, std::move(value));
}

cloud::GeoPoint decodeGeoPoint(std::string_view message)
{
    cloud::GeoPoint point;
    WireReader reader(message);
    while (reader.next()) {
        // Coordinates are 64-bit fixed fields, wire type 1; other fields are passed over. A
        // coordinate that is absent keeps the default of GeoPoint.
        if (reader.wireType() != 1)
            continue;
        // The reader keeps fixed-width payloads in the same number as varints, so varint() yields
        // the raw bits of the double.
        if (reader.field() == 1)
            point.latitude = doubleOf(reader.varint());
        else if (reader.field() == 2)
            point.longitude = doubleOf(reader.varint());
    }
    return point;
}

} // namespace

void writeTimestamp(WireWriter &out, const cloud::Timestamp &timestamp)
{
    // Zero is the proto3 default and is left out, so the timestamp 0 s, 0 ns becomes an empty
    // message.
    if (timestamp.seconds != 0)
        out.varint(1, quint64(timestamp.seconds));
    // A negative count is sign-extended to 64 bits, the protobuf encoding of int32;
    // decodeTimestamp narrows it back.
    if (timestamp.nanos != 0)
        out.varint(2, quint64(qint64(timestamp.nanos)));
}

cloud::Timestamp decodeTimestamp(std::string_view message)
{
    cloud::Timestamp timestamp;
    WireReader reader(message);
    while (reader.next()) {
        if (reader.wireType() != 0)
            continue;
        if (reader.field() == 1)
            timestamp.seconds = qint64(reader.varint());
        else if (reader.field() == 2)
            timestamp.nanos = qint32(qint64(reader.varint()));
    }
    return timestamp;
}

void writeValue(WireWriter &out, const Value &value, const ResourceNames &names)
{
    switch (value.type()) {
    // Null, false and 0 are written out, unlike the zeros in writeTimestamp: the kind of a Value
    // is told by which field is present, so leaving it out would lose the type.
    case Value::Type::Null: out.varint(NullValue, 0); break;
    case Value::Type::Boolean: out.varint(BooleanValue, value.toBool() ? 1 : 0); break;
    case Value::Type::Integer: out.varint(IntegerValue, quint64(value.toInteger())); break;
    case Value::Type::Double: out.fixed64(DoubleValue, bitsOf(value.toDouble())); break;
    case Value::Type::Timestamp: {
        WireWriter timestamp;
        writeTimestamp(timestamp, value.toTimestamp());
        out.message(TimestampValue, timestamp);
        break;
    }
    case Value::Type::String: out.bytes(StringValue, utf8View(value.toString().toUtf8())); break;
    case Value::Type::Bytes: out.bytes(BytesValue, utf8View(value.toBytes())); break;
    // The value holds a path within the database, while the service expects the full document
    // name; decodeValue reverses this with pathOf.
    case Value::Type::Reference:
        out.bytes(ReferenceValue, utf8View(names.documentName(value.toString()).toUtf8()));
        break;
    case Value::Type::GeoPoint: {
        WireWriter point;
        point.fixed64(1, bitsOf(value.toGeoPoint().latitude));
        point.fixed64(2, bitsOf(value.toGeoPoint().longitude));
        out.message(GeoPointValue, point);
        break;
    }
    case Value::Type::Array: {
        WireWriter array;
        // Each element is a complete Value message in field 1 of the array, so an element of any
        // kind takes the same recursive route, and an unset-looking one such as null still keeps
        // its place.
        for (const Value &element : value.toList()) {
            WireWriter encoded;
            writeValue(encoded, element, names);
            array.message(1, encoded);
        }
        out.message(ArrayValue, array);
        break;
    }
    case Value::Type::Map: {
        WireWriter map;
        writeMapEntries(map, 1, value.toMap(), names);
        out.message(MapValue, map);
        break;
    }
    // Nested values come through here too, so a sentinel deep inside an array or map also makes
    // the whole encoding throw.
    case Value::Type::Sentinel:
        throw cloud::CloudError(cloud::ErrorCode::InvalidArgument,
                                QStringLiteral("A field value transform cannot be stored as a value"));
    }
}

std::string encodeValue(const Value &value, const ResourceNames &names)
{
    WireWriter out;
    writeValue(out, value, names);
    return out.data();
}

Value decodeValue(std::string_view message, const ResourceNames &names)
{
    // Starts as null, which is also the result for an empty message or one with only unknown
    // kinds. If several known kinds appear, the last one wins, as protobuf prescribes for a oneof.
    Value value;
    WireReader reader(message);
    while (reader.next()) {
        switch (reader.field()) {
        case NullValue: value = Value(); break;
        case BooleanValue: value = Value(reader.varint() != 0); break;
        case IntegerValue: value = Value(qint64(reader.varint())); break;
        case DoubleValue: value = Value(doubleOf(reader.varint())); break;
        case TimestampValue: value = Value(decodeTimestamp(reader.bytes())); break;
        case StringValue: value = Value(stringOf(reader.bytes())); break;
        case BytesValue:
            // QByteArray copies the bytes here, so the value does not depend on the buffer behind
            // the message.
            value = Value::bytes(QByteArray(reader.bytes().data(), qsizetype(reader.bytes().size())));
            break;
        case ReferenceValue: value = Value::reference(names.pathOf(stringOf(reader.bytes()))); break;
        case GeoPointValue: value = Value(decodeGeoPoint(reader.bytes())); break;
        case ArrayValue: {
            cloud::ValueList list;
            // A second reader walks the array's own bytes; elements are appended in wire order,
            // and an empty array gives an empty list, not null.
            WireReader elements(reader.bytes());
            while (elements.next()) {
                if (elements.field() == 1 && elements.wireType() == 2)
                    list.append(decodeValue(elements.bytes(), names));
            }
            value = Value(std::move(list));
            break;
        }
        case MapValue: {
            // Entries are inserted as they arrive, which lets the map keep the key order of the
            // message.
            cloud::ValueMap map;
            WireReader entries(reader.bytes());
            while (entries.next()) {
                if (entries.field() == 1 && entries.wireType() == 2)
                    readMapEntry(map, entries.bytes(), names);
            }
            value = Value(std::move(map));
            break;
        }
        default: break; // kinds this client never stores (pipeline expressions)
        }
    }
    return value;
}

void writeDocument(WireWriter &out, const QString &path, const cloud::ValueMap &fields, const ResourceNames &names)
{
    // Writes the fields straight into out without an enclosing length, so a caller that embeds the
    // document in another message has to wrap it.
    out.bytes(1, utf8View(names.documentName(path).toUtf8()));
    writeMapEntries(out, 2, fields, names);
}

cloud::DocumentData decodeDocument(std::string_view message, const ResourceNames &names)
{
    cloud::DocumentData document;
    WireReader reader(message);
    while (reader.next()) {
        // The Document fields read below are all length-delimited, wire type 2; anything else is
        // skipped.
        if (reader.wireType() != 2)
            continue;
        switch (reader.field()) {
        case 1: document.path = names.pathOf(stringOf(reader.bytes())); break;
        // Each entry of the document's map arrives as a separate field 2, so fields grows by one
        // entry per pass instead of being decoded in one go.
        case 2: readMapEntry(document.fields, reader.bytes(), names); break;
        case 3: document.createTime = decodeTimestamp(reader.bytes()); break;
        case 4: document.updateTime = decodeTimestamp(reader.bytes()); break;
        default: break;
        }
    }
    return document;
}

} // namespace firebase

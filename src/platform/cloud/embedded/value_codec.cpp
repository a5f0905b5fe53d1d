#include "platform/cloud/embedded/value_codec.h"

#include "platform/cloud/cloud_error.h"

#include <QHash>
#include <array>
#include <bit>
#include <cstring>

namespace embedded::ValueCodec {

namespace {

using cloud::Value;
using cloud::ValueMap;

enum Tag : quint8 {
    NullTag = 0,
    FalseTag,
    TrueTag,
    IntegerTag,
    DoubleTag,
    TimestampTag,
    StringTag,
    BytesTag,
    ReferenceTag,
    GeoPointTag,
    ArrayTag,
    MapTag,
};

constexpr quint8 FieldsFormat = 1;
// Far beyond what the database accepts; guards the decoder's recursion against damaged data.
constexpr int kMaxDepth = 128;
constexpr qsizetype kMaxSharedName = 64;
constexpr qsizetype kMaxSharedText = 24;
constexpr qsizetype kMaxSharedNames = 4096;
// Places of a document's fields whose last texts are kept, see Reader::Recent.
constexpr qsizetype kRecentPlaces = 32;

void putVarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(quint8(value)));
}

quint64 zigzag(qint64 value)
{
    return (quint64(value) << 1) ^ quint64(value >> 63);
}

qint64 unzigzag(quint64 value)
{
    return qint64(value >> 1) ^ -qint64(value & 1);
}

void putDouble(QByteArray &out, double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    for (int shift = 0; shift < 64; shift += 8)
        out.append(char(quint8(bits >> shift)));
}

void putText(QByteArray &out, const QByteArray &utf8)
{
    putVarint(out, quint64(utf8.size()));
    out.append(utf8);
}

// Names and most texts are ASCII: those go in without a UTF-8 copy of their own.
void putText(QByteArray &out, const QString &text)
{
    const qsizetype size = text.size();
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].unicode() >= 0x80) {
            putText(out, text.toUtf8());
            return;
        }
    }
    putVarint(out, quint64(size));
    const qsizetype at = out.size();
    out.resize(at + size);
    char *data = out.data() + at;
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(chars[i].unicode());
}

void putMapBody(QByteArray &out, const ValueMap &map);

void put(QByteArray &out, const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: out.append(char(NullTag)); return;
    case Value::Type::Boolean: out.append(char(value.toBool() ? TrueTag : FalseTag)); return;
    case Value::Type::Integer:
        out.append(char(IntegerTag));
        putVarint(out, zigzag(value.toInteger()));
        return;
    case Value::Type::Double:
        out.append(char(DoubleTag));
        putDouble(out, value.toDouble());
        return;
    case Value::Type::Timestamp: {
        const cloud::Timestamp time = value.toTimestamp();
        out.append(char(TimestampTag));
        putVarint(out, zigzag(time.seconds));
        putVarint(out, quint64(quint32(time.nanos)));
        return;
    }
    case Value::Type::String:
        out.append(char(StringTag));
        putText(out, value.toString());
        return;
    case Value::Type::Bytes:
        out.append(char(BytesTag));
        putText(out, value.toBytes());
        return;
    case Value::Type::Reference:
        out.append(char(ReferenceTag));
        putText(out, value.toString());
        return;
    case Value::Type::GeoPoint:
        out.append(char(GeoPointTag));
        putDouble(out, value.toGeoPoint().latitude);
        putDouble(out, value.toGeoPoint().longitude);
        return;
    case Value::Type::Array: {
        const cloud::ValueList &list = value.toList();
        out.append(char(ArrayTag));
        putVarint(out, quint64(list.size()));
        for (const Value &element : list)
            put(out, element);
        return;
    }
    case Value::Type::Map:
        out.append(char(MapTag));
        putMapBody(out, value.toMap());
        return;
    case Value::Type::Sentinel: break;
    }
    throw cloud::CloudError(cloud::ErrorCode::InvalidArgument,
                            QStringLiteral("A field transform cannot be stored as a value"));
}

void putMapBody(QByteArray &out, const ValueMap &map)
{
    putVarint(out, quint64(map.size()));
    for (const auto &[key, element] : map) {
        putText(out, key);
        put(out, element);
    }
}

class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data), m_shared(shared()) {}

    bool atEnd() const { return m_position == m_data.size(); }

    quint8 byte()
    {
        need(1);
        return quint8(m_data[m_position++]);
    }

    quint64 varint()
    {
        quint64 result = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = byte();
            result |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return result;
        }
        damaged();
    }

    double real()
    {
        need(8);
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(quint8(m_data[m_position + i])) << (8 * i);
        m_position += 8;
        return std::bit_cast<double>(bits);
    }

    QByteArray chunk()
    {
        const quint64 size = varint();
        if (size > quint64(m_data.size() - m_position))
            damaged();
        // A copy of its own: the data read may be borrowed.
        QByteArray result(m_data.constData() + m_position, qsizetype(size));
        m_position += qsizetype(size);
        return result;
    }

    QString text()
    {
        const quint64 size = varint();
        if (size > quint64(m_data.size() - m_position))
            damaged();
        QString result = QString::fromUtf8(m_data.constData() + m_position, qsizetype(size));
        m_position += qsizetype(size);
        return result;
    }

    // The documents of a collection have the same names in the same places, and often the same
    // short texts: the text read last at each place of a document's fields is kept, and taken
    // again without a lookup when the same bytes come.
    struct Recent
    {
        QByteArray utf8;
        QString text;
    };

    // Documents of a collection repeat the same field names: each is made once per thread and
    // shared, instead of being allocated again for every document read.
    QString fieldName(Recent *recent) { return sharedText(m_shared.names, kMaxSharedName, recent); }

    // Short texts repeat too (a status, a salon's id): shared the same way.
    QString shortText(Recent *recent) { return sharedText(m_shared.texts, kMaxSharedText, recent); }

    QString sharedText(QHash<QByteArray, QString> &shared, qsizetype maxSize, Recent *recent)
    {
        const quint64 size = varint();
        if (size > quint64(m_data.size() - m_position))
            damaged();
        const QByteArrayView utf8(m_data.constData() + m_position, qsizetype(size));
        m_position += qsizetype(size);
        if (utf8.size() > maxSize)
            return QString::fromUtf8(utf8);
        // Sizes first: most texts that differ differ in size, and no call is made for them.
        if (recent && !utf8.isEmpty() && recent->utf8.size() == utf8.size()
            && std::memcmp(recent->utf8.constData(), utf8.data(), size_t(utf8.size())) == 0)
            return recent->text;
        auto found = shared.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (found == shared.constEnd()) {
            if (shared.size() >= kMaxSharedNames)
                return QString::fromUtf8(utf8);
            found = shared.insert(utf8.toByteArray(), QString::fromUtf8(utf8));
        }
        if (recent)
            *recent = {found.key(), found.value()};
        return found.value();
    }

    quint64 count()
    {
        // Every element takes at least one byte, so a larger count is damage, not a reason to allocate.
        const quint64 n = varint();
        if (n > quint64(m_data.size() - m_position))
            damaged();
        return n;
    }

    // recent: for a value in one of the first places of a document's fields.
    Value value(int depth, Recent *recent = nullptr)
    {
        Value result;
        read(depth, recent, [&result](auto &&made) { result = Value(std::forward<decltype(made)>(made)); });
        return result;
    }

    // Puts the values of a list at its end; one type for every list, so that reading lists in
    // lists makes no new kind of reader.
    struct AppendTo
    {
        cloud::ValueList &list;
        template<typename Made>
        void operator()(Made &&made) const
        {
            list.emplaceBack(std::forward<Made>(made));
        }
    };

    // Reads the value that follows and gives `put` what the Value is made of (a number, a
    // text, a list...), so that it is built once, in its place, without a Value moved there.
    template<typename Put>
    void read(int depth, Recent *recent, Put &&put)
    {
        if (depth > kMaxDepth)
            damaged();
        switch (byte()) {
        case NullTag: put(nullptr); return;
        case FalseTag: put(false); return;
        case TrueTag: put(true); return;
        case IntegerTag: put(unzigzag(varint())); return;
        case DoubleTag: put(real()); return;
        case TimestampTag: {
            cloud::Timestamp time;
            time.seconds = unzigzag(varint());
            const quint64 nanos = varint();
            if (nanos > 999'999'999)
                damaged();
            time.nanos = qint32(nanos);
            put(time);
            return;
        }
        case StringTag: put(shortText(recent)); return;
        case BytesTag: put(Value::bytes(chunk())); return;
        case ReferenceTag: put(Value::reference(text())); return;
        case GeoPointTag: {
            cloud::GeoPoint point;
            point.latitude = real();
            point.longitude = real();
            put(point);
            return;
        }
        case ArrayTag: {
            const quint64 n = count();
            cloud::ValueList list;
            list.reserve(qsizetype(n));
            for (quint64 i = 0; i < n; ++i)
                read(depth + 1, nullptr, AppendTo{list});
            put(std::move(list));
            return;
        }
        case MapTag: put(map(depth + 1)); return;
        default: damaged();
        }
    }

    ValueMap map(int depth)
    {
        const quint64 n = count();
        QList<ValueMap::Entry> entries;
        entries.reserve(qsizetype(n));
        for (quint64 i = 0; i < n; ++i) {
            const bool kept = depth == 0 && i < quint64(kRecentPlaces);
            QString key = fieldName(kept ? &m_shared.recentNames[i] : nullptr);
            read(depth, kept ? &m_shared.recentTexts[i] : nullptr, [&entries, &key](auto &&made) {
                entries.emplaceBack(std::move(key), std::forward<decltype(made)>(made));
            });
        }
        return ValueMap::fromEntries(std::move(entries));
    }

    [[noreturn]] void damaged() const
    {
        throw cloud::CloudError(cloud::ErrorCode::DataLoss,
                                QStringLiteral("A stored document is damaged and cannot be read"));
    }

private:
    void need(qsizetype n) const
    {
        if (m_data.size() - m_position < n)
            damaged();
    }

    // What the readers of one thread share.
    struct Shared
    {
        QHash<QByteArray, QString> names;
        QHash<QByteArray, QString> texts;
        std::array<Recent, kRecentPlaces> recentNames;
        std::array<Recent, kRecentPlaces> recentTexts;
    };

    static Shared &shared()
    {
        thread_local Shared shared;
        return shared;
    }

    const QByteArray &m_data;
    qsizetype m_position = 0;
    Shared &m_shared;
};

} // namespace

QByteArray encodeFields(const ValueMap &fields)
{
    QByteArray out;
    out.reserve(256);
    out.append(char(FieldsFormat));
    putMapBody(out, fields);
    return out;
}

ValueMap decodeFields(const QByteArray &data)
{
    Reader reader(data);
    if (reader.byte() != FieldsFormat)
        reader.damaged();
    ValueMap result = reader.map(0);
    if (!reader.atEnd())
        reader.damaged();
    return result;
}

QByteArray encode(const Value &value)
{
    QByteArray out;
    put(out, value);
    return out;
}

Value decode(const QByteArray &data)
{
    Reader reader(data);
    Value result = reader.value(0);
    if (!reader.atEnd())
        reader.damaged();
    return result;
}

} // namespace embedded::ValueCodec

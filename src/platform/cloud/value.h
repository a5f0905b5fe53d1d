#pragma once

#include "platform/cloud/timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <variant>

namespace cloud {

class Value;
class ValueMap;
using ValueList = QList<Value>;

struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint &) const = default;
};

// What FieldValue puts into written data; never stored.
struct Sentinel
{
    enum class Kind { ServerTimestamp, Increment, ArrayUnion, ArrayRemove, DeleteField };
    Kind kind;
    std::shared_ptr<const Value> operand; // the increment, or the array of elements
};

// One value of a document field.
// Integers and reals stay apart: a stored 2.0 is a real and reads back as one.
class Value
{
public:
    enum class Type {
        Null,
        Boolean,
        Integer,
        Double,
        Timestamp,
        String,
        Bytes,
        Reference,
        GeoPoint,
        Array,
        Map,
        Sentinel
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_data(value) {}
    Value(int value) : m_data(qint64(value)) {}
    Value(qint64 value) : m_data(value) {}
    Value(long value) : m_data(qint64(value)) {} // qsizetype and friends
    Value(double value) : m_data(value) {}
    Value(Timestamp value) : m_data(value) {}
    Value(const QString &value) : m_data(value) {}
    Value(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(GeoPoint value) : m_data(value) {}
    Value(ValueList value);
    Value(ValueMap value);
    Value(Sentinel value) : m_data(std::move(value)) {}

    static Value bytes(QByteArray data);
    // A reference to the document at path ("salons/abc").
    static Value reference(const QString &documentPath);

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isSentinel() const { return type() == Type::Sentinel; }

    // Accessors give the value when the type matches and a neutral value otherwise;
    // callers that care check type() first.
    bool toBool() const;
    qint64 toInteger() const;
    double toDouble() const; // integers too
    Timestamp toTimestamp() const;
    QString toString() const; // strings and references
    QByteArray toBytes() const;
    GeoPoint toGeoPoint() const;
    const ValueList &toList() const;
    const ValueMap &toMap() const;
    const Sentinel &toSentinel() const;

    // Identity: the same type and the same content (maps in any key order; NaN equals NaN).
    bool operator==(const Value &other) const;

    // The value at a dotted or segmented field path inside a map value; nullptr when absent.
    const Value *at(const QStringList &fieldPath) const;

    static QString typeName(Type type);

private:
    struct Bytes
    {
        QByteArray data;
        bool operator==(const Bytes &) const = default;
    };
    struct Reference
    {
        QString path;
        bool operator==(const Reference &) const = default;
    };
    // Lists and maps are shared and immutable, so copying a value is cheap.
    using Data = std::variant<std::monostate, bool, qint64, double, Timestamp, QString, Bytes, Reference, GeoPoint,
                              std::shared_ptr<const ValueList>, std::shared_ptr<const ValueMap>, Sentinel>;
    explicit Value(Data data) : m_data(std::move(data)) {}
    Data m_data;
};

// A map that keeps the order in which keys were first inserted, as stored documents do.
// Replacing the value of a key keeps its place.
class ValueMap
{
public:
    using Entry = std::pair<QString, Value>;
    using const_iterator = QList<Entry>::const_iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    // The map of entries read in order, as a decoder reads them: without a lookup per key when the
    // keys all differ, as they do in what was written from a map; a key given again replaces the
    // value of its first entry, as insert() does.
    static ValueMap fromEntries(QList<Entry> entries);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // The value of key, or a null Value when absent.
    Value value(const QString &key) const;
    const Value *find(const QString &key) const;
    // find() for many keys looked up in about the order they were inserted: the search starts
    // at entry `next` and wraps around, and leaves `next` after the entry found.
    const Value *find(const QString &key, qsizetype &next) const;
    Value *find(const QString &key);
    void insert(const QString &key, Value value);
    bool remove(const QString &key);
    QStringList keys() const;
    const QList<Entry> &entries() const { return m_entries; }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // Same keys with identical values, in any order.
    bool operator==(const ValueMap &other) const;

private:
    qsizetype indexOf(const QString &key) const;
    QList<Entry> m_entries;
};

// The database's total order over values: null < booleans < numbers < timestamps < strings
// < bytes < references < geopoints < arrays < maps. Integers and reals compare as one
// numeric type, exactly; NaN comes before every other number; strings by UTF-8 bytes.
// Returns <0, 0 or >0.
int compareValues(const Value &a, const Value &b);

// The rank of a type in that order; integers and reals share one.
int typeRank(Value::Type type);

// Equality as query filters see it: compareValues(a, b) == 0, except that a null or a NaN equals
// nothing (inside a list or a map they compare like any other value).
bool valuesEquivalent(const Value &a, const Value &b);

// A field path "a.b.c" split into segments. A segment in back-quotes may hold dots
// (and \` or \\ escapes), and ~ * / [ ], which unquoted names may not. Throws
// CloudError(invalid-argument) on an empty segment, a broken quote or such a character unquoted.
QStringList splitFieldPath(const QString &dotted);
QString joinFieldPath(const QStringList &segments);

} // namespace cloud

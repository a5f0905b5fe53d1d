/*
 * Implements a tagged value for document fields, the ordered map that nests such values, a total
 * order over them, and the text form of field paths. A list or map sits behind a shared pointer to
 * const data, so accessors hand out references into it and changing a nested map means building a
 * new Value. Equality goes through operator== and is strict about type, while compareValues first
 * ranks the types and then calls one helper per type, recursing for lists and maps. The map is a
 * plain list of entries with unique keys, which insert() and fromEntries() uphold and the lookups
 * rely on.
 */
#include "platform/cloud/value.h"

#include "platform/cloud/cloud_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cloud {
namespace {

constexpr qsizetype kFirstCapacity = 8;

// Gives toList() something to refer to when the value holds no list. The static lives until the
// program ends, so the reference cannot dangle.
const ValueList &emptyList()
{
    static const ValueList list;
    return list;
}

const ValueMap &emptyMap()
{
    static const ValueMap map;
    return map;
}

// Needs only operator<, and reports 0 when neither side is less. A NaN would therefore look equal
// to any number, which is why reals go through compareDoubles instead.
template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN gets a fixed place, equal to itself and below the other numbers, because sorting needs a
// consistent order and operator< alone gives none with NaN.
int compareDoubles(double a, double b)
{
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return threeWay(a, b); // -0.0 == 0.0 here
}

// Exact comparison of an integer with a real, without rounding the integer to a double.
int compareIntegerWithDouble(qint64 i, double d)
{
    // The integer is greater, in line with compareDoubles, which puts NaN below the other numbers.
    if (std::isnan(d))
        return 1;
    // 2^63 is exact as a double, while the largest qint64, 2^63 - 1, is not. The two range checks
    // must come before the cast below, which is undefined for a real outside the qint64 range.
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (d >= kTwoPow63)
        return -1;
    // The test is strict because -2^63 is itself a valid qint64 and can be cast.
    if (d < -kTwoPow63)
        return 1;
    const double whole = std::trunc(d);
    const qint64 truncated = qint64(whole);
    // Differing whole parts settle the order. For 4 against 3.5 the real truncates to 3, and 4 > 3
    // gives 1.
    if (i != truncated)
        return i < truncated ? -1 : 1;
    // With equal whole parts the fraction decides, and it carries the sign of d. 3 against 3.5
    // leaves 0.5 and gives -1; -3 against -3.5 leaves -0.5 and gives 1.
    const double fraction = d - whole;
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

// Two integers are compared as integers, since beyond 2^53 different ones can round to the same
// double. Only a pair of reals goes straight to the double comparison.
int compareNumbers(const Value &a, const Value &b)
{
    const bool intA = a.type() == Value::Type::Integer;
    const bool intB = b.type() == Value::Type::Integer;
    if (intA && intB)
        return threeWay(a.toInteger(), b.toInteger());
    if (intA)
        return compareIntegerWithDouble(a.toInteger(), b.toDouble());
    // The helper takes the integer first, so the sides are swapped and the sign is turned back.
    if (intB)
        return -compareIntegerWithDouble(b.toInteger(), a.toDouble());
    return compareDoubles(a.toDouble(), b.toDouble());
}

// UTF-16 code units reordered so that comparing them unit by unit gives code point (and so
// UTF-8 byte) order: surrogates, which encode code points above U+FFFF, move above U+E000..U+FFFF.
char32_t codePointOrderKey(char16_t unit)
{
    // Closes the gap the surrogates leave: U+E000..U+FFFF maps to 0xD800..0xF7FF, and surrogates
    // map to 0xF800..0xFFFF. So 0xFF5E becomes 0xF75E and sorts before the surrogate 0xD83D, which
    // becomes 0xF83D, although the raw units compare the other way.
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

// The first differing unit decides. If one string is the beginning of the other, the shorter comes
// first, so "a" sorts before "ab".
int compareStrings(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < common; ++i) {
        if (pa[i] != pb[i])
            return threeWay(codePointOrderKey(pa[i]), codePointOrderKey(pb[i]));
    }
    return threeWay(a.size(), b.size());
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // With an empty array on either side there is nothing to compare and length alone decides.
    if (common > 0) {
        // memcmp compares bytes as unsigned, so 0x80 sorts after 0x7F. Only the sign of its result
        // is defined, hence the reduction to -1 or 1.
        const int c = std::memcmp(a.constData(), b.constData(), size_t(common));
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return threeWay(a.size(), b.size());
}

// Paths are compared segment by segment, because the slash would otherwise take part as a
// character. "a/b" sorts before "a-b/c" here, since segment "a" is the beginning of "a-b"; as
// whole strings the order would be reversed, '-' being less than '/'.
int compareReferences(const QString &a, const QString &b)
{
    const QStringList segmentsA = a.split(QLatin1Char('/'));
    const QStringList segmentsB = b.split(QLatin1Char('/'));
    const qsizetype common = std::min(segmentsA.size(), segmentsB.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int c = compareStrings(segmentsA[i], segmentsB[i]))
            return c;
    }
    return threeWay(segmentsA.size(), segmentsB.size());
}

// The first unequal pair of elements decides, and a list that is the beginning of another sorts
// before it. Elements may be lists or maps themselves, so this recurses through compareValues.
int compareLists(const ValueList &a, const ValueList &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int c = compareValues(a[i], b[i]))
            return c;
    }
    return threeWay(a.size(), b.size());
}

// The result points into the map's own entries to avoid copying values, so the map must outlive it
// and stay unchanged meanwhile.
QList<const ValueMap::Entry *> sortedEntries(const ValueMap &map)
{
    QList<const ValueMap::Entry *> entries;
    entries.reserve(map.size());
    for (const auto &entry : map)
        entries.append(&entry);
    std::sort(entries.begin(), entries.end(), [](const ValueMap::Entry *x, const ValueMap::Entry *y) {
        return compareStrings(x->first, y->first) < 0;
    });
    return entries;
}

// Works on entries sorted by key, so insertion order has no effect. At each position the key is
// compared before the value: {a:1, b:2} comes before {a:1, c:0} because b < c, and the values 2
// and 0 are not looked at. Only when the shared positions all match does the number of entries
// count.
int compareMaps(const ValueMap &a, const ValueMap &b)
{
    const auto entriesA = sortedEntries(a);
    const auto entriesB = sortedEntries(b);
    const qsizetype common = std::min(entriesA.size(), entriesB.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int c = compareStrings(entriesA[i]->first, entriesB[i]->first))
            return c;
        if (const int c = compareValues(entriesA[i]->second, entriesB[i]->second))
            return c;
    }
    return threeWay(entriesA.size(), entriesB.size());
}

// Most keys differ from another in length or in their first or last letter, checked before
// comparing them in full.
bool sameKey(const QString &a, const QString &b)
{
    const qsizetype size = a.size();
    if (b.size() != size)
        return false;
    if (size == 0)
        return true;
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    // Two strings of equal size that share one buffer have the same content, as copies of a
    // QString do until one is changed.
    if (x == y)
        return true;
    if (x[0] != y[0] || x[size - 1] != y[size - 1])
        return false;
    // The first and last letters are known to match, so only those between them remain, and a key
    // of one or two letters has none.
    return size <= 2 || std::equal(x + 1, x + size - 1, y + 1);
}

// Documents have a few keys: comparing every pair costs less than sorting them.
constexpr qsizetype kMaxPairwiseKeys = 32;

// Small lists are checked pair by pair, at most 496 comparisons for 32 keys. Larger ones are
// sorted, which brings equal keys side by side.
bool hasRepeatedKey(const QList<ValueMap::Entry> &entries)
{
    const qsizetype n = entries.size();
    if (n <= kMaxPairwiseKeys) {
        for (qsizetype i = 1; i < n; ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (sameKey(entries[i].first, entries[j].first))
                    return true;
            }
        }
        return false;
    }
    // The views refer to the strings inside the entries, so no key is copied and the entries keep
    // their order.
    QList<QStringView> keys;
    keys.reserve(n);
    for (const auto &entry : entries)
        keys.append(entry.first);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// Accepts ASCII letters, underscores and, after the first position, digits: "a1" passes, "1a" does
// not. This is narrower than what splitFieldPath takes unquoted, so joinFieldPath quotes a name
// such as "a-b" that would also parse bare.
bool isSimpleFieldName(const QString &segment)
{
    if (segment.isEmpty())
        return false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment[i];
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Characters the string form of a field path keeps for itself; a quoted name may hold them.
bool isForbiddenUnquoted(QChar c)
{
    return c == QLatin1Char('~') || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('[')
        || c == QLatin1Char(']');
}

// Builds the error for the caller to throw. The quoted() function is called here because
// splitFieldPath has a local variable of that name which hides it.
CloudError badFieldPath(const QString &dotted)
{
    return CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid field path: %1").arg(quoted(dotted)));
}

} // namespace

Value::Value(ValueList value) : m_data(std::make_shared<const ValueList>(std::move(value))) {}

// make_shared needs the complete ValueMap, which the header only declares ahead of Value, so this
// cannot be defined inline there.
Value::Value(ValueMap value) : m_data(std::make_shared<const ValueMap>(std::move(value))) {}

Value Value::bytes(QByteArray data)
{
    // The Bytes wrapper picks the variant alternative, and the position of that alternative is
    // what type() reports.
    return Value(Data(Bytes{std::move(data)}));
}

Value Value::reference(const QString &documentPath)
{
    // The wrapper keeps a path apart from an ordinary string holding the same text: the two differ
    // in type and rank, though toString() reads both. The path is not checked here.
    return Value(Data(Reference{documentPath}));
}

bool Value::toBool() const
{
    const auto *v = std::get_if<bool>(&m_data);
    return v ? *v : false;
}

qint64 Value::toInteger() const
{
    const auto *v = std::get_if<qint64>(&m_data);
    return v ? *v : 0;
}

double Value::toDouble() const
{
    if (const auto *v = std::get_if<double>(&m_data))
        return *v;
    // Integers beyond 2^53 may be rounded here, so exact comparisons should go through
    // compareValues.
    if (const auto *v = std::get_if<qint64>(&m_data))
        return double(*v);
    return 0;
}

Timestamp Value::toTimestamp() const
{
    const auto *v = std::get_if<Timestamp>(&m_data);
    return v ? *v : Timestamp{};
}

QString Value::toString() const
{
    if (const auto *v = std::get_if<QString>(&m_data))
        return *v;
    if (const auto *v = std::get_if<Reference>(&m_data))
        return v->path;
    return {};
}

QByteArray Value::toBytes() const
{
    const auto *v = std::get_if<Bytes>(&m_data);
    return v ? v->data : QByteArray();
}

GeoPoint Value::toGeoPoint() const
{
    const auto *v = std::get_if<GeoPoint>(&m_data);
    return v ? *v : GeoPoint{};
}

// The reference stays valid while some Value still shares the list. Assigning to this Value can
// release it.
const ValueList &Value::toList() const
{
    const auto *v = std::get_if<std::shared_ptr<const ValueList>>(&m_data);
    return v ? **v : emptyList();
}

const ValueMap &Value::toMap() const
{
    const auto *v = std::get_if<std::shared_ptr<const ValueMap>>(&m_data);
    return v ? **v : emptyMap();
}

// The fallback has kind DeleteField, just as a real delete does, so callers must check
// isSentinel() before reading the kind.
const Sentinel &Value::toSentinel() const
{
    static const Sentinel none{Sentinel::Kind::DeleteField, nullptr};
    const auto *v = std::get_if<Sentinel>(&m_data);
    return v ? *v : none;
}

// Stricter than compareValues: the integer 2 and the real 2.0 are unequal here but compare as 0
// there.
bool Value::operator==(const Value &other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Boolean: return toBool() == other.toBool();
    case Type::Integer: return toInteger() == other.toInteger();
    case Type::Double: {
        const double a = toDouble();
        const double b = other.toDouble();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Type::Timestamp: return toTimestamp() == other.toTimestamp();
    case Type::String:
    case Type::Reference: return toString() == other.toString();
    case Type::Bytes: return toBytes() == other.toBytes();
    case Type::GeoPoint: return toGeoPoint() == other.toGeoPoint();
    case Type::Array: return toList() == other.toList();
    case Type::Map: return toMap() == other.toMap();
    case Type::Sentinel: {
        const Sentinel &a = toSentinel();
        const Sentinel &b = other.toSentinel();
        // Both must have an operand or both lack one before they are dereferenced. Operands are
        // then compared by content, not by pointer.
        if (a.kind != b.kind || bool(a.operand) != bool(b.operand))
            return false;
        return !a.operand || *a.operand == *b.operand;
    }
    }
    return false;
}

// An empty path gives this value itself. Lists are not entered, so a path leading through one
// gives nullptr. The result points into data this value shares and lasts no longer than that data.
const Value *Value::at(const QStringList &fieldPath) const
{
    const Value *current = this;
    for (const QString &segment : fieldPath) {
        if (current->type() != Type::Map)
            return nullptr;
        current = current->toMap().find(segment);
        if (!current)
            return nullptr;
    }
    return current;
}

QString Value::typeName(Type type)
{
    switch (type) {
    case Type::Null: return QStringLiteral("null");
    case Type::Boolean: return QStringLiteral("boolean");
    case Type::Integer: return QStringLiteral("integer");
    case Type::Double: return QStringLiteral("double");
    case Type::Timestamp: return QStringLiteral("timestamp");
    case Type::String: return QStringLiteral("string");
    case Type::Bytes: return QStringLiteral("bytes");
    case Type::Reference: return QStringLiteral("reference");
    case Type::GeoPoint: return QStringLiteral("geopoint");
    case Type::Array: return QStringLiteral("array");
    case Type::Map: return QStringLiteral("map");
    case Type::Sentinel: return QStringLiteral("sentinel");
    }
    return {};
}

ValueMap::ValueMap(std::initializer_list<Entry> entries)
{
    for (const auto &entry : entries)
        insert(entry.first, entry.second);
}

ValueMap ValueMap::fromEntries(QList<Entry> entries)
{
    // With distinct keys the list is adopted whole. Otherwise entries are inserted one by one, so
    // a=1, b=2, a=3 ends as a=3, b=2.
    if (!hasRepeatedKey(entries)) {
        ValueMap map;
        map.m_entries = std::move(entries);
        return map;
    }
    ValueMap map;
    for (Entry &entry : entries)
        map.insert(entry.first, std::move(entry.second));
    return map;
}

Value ValueMap::value(const QString &key) const
{
    const Value *v = find(key);
    return v ? *v : Value();
}

// The pointer refers into the entry list, so inserting or removing a key can invalidate it.
const Value *ValueMap::find(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &m_entries[i].second;
}

// The caller sets `next` to zero or more before the first call. With three entries and next at 2,
// looking for entry 0 tries 2, wraps to 0 and leaves next at 1. A miss tries each entry once and
// leaves `next` as it was.
const Value *ValueMap::find(const QString &key, qsizetype &next) const
{
    const qsizetype count = m_entries.size();
    qsizetype i = next;
    for (qsizetype tried = 0; tried < count; ++tried, ++i) {
        // Also covers a starting position just past the end, which is what finding the last entry
        // leaves behind.
        if (i >= count)
            i = 0;
        if (sameKey(m_entries[i].first, key)) {
            next = i + 1;
            return &m_entries[i].second;
        }
    }
    return nullptr;
}

Value *ValueMap::find(const QString &key)
{
    const qsizetype i = indexOf(key);
    // Indexing the non-const list detaches it from copies of the map that share it, so writing
    // through the pointer does not change them.
    return i < 0 ? nullptr : &m_entries[i].second;
}

void ValueMap::insert(const QString &key, Value value)
{
    if (Value *existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // Documents have a few fields or more: room for several at once spares growing one by one.
    if (m_entries.isEmpty())
        m_entries.reserve(kFirstCapacity);
    m_entries.append({key, std::move(value)});
}

bool ValueMap::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return false;
    // Later entries move up and keep their order, but pointers from find() may no longer be valid.
    m_entries.removeAt(i);
    return true;
}

QStringList ValueMap::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

bool ValueMap::operator==(const ValueMap &other) const
{
    // Keys are unique, so with equal sizes, finding each entry of one map in the other proves that
    // neither has an extra key.
    if (size() != other.size())
        return false;
    for (const auto &entry : m_entries) {
        const Value *theirs = other.find(entry.first);
        if (!theirs || !(*theirs == entry.second))
            return false;
    }
    return true;
}

qsizetype ValueMap::indexOf(const QString &key) const
{
    // Maps are small and scanned, and looked up field by field.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (sameKey(m_entries[i].first, key))
            return i;
    }
    return -1;
}

// Integer and Double share a rank so that compareValues sends a mixed pair on to compareNumbers
// instead of deciding by type.
int typeRank(Value::Type type)
{
    switch (type) {
    case Value::Type::Null: return 0;
    case Value::Type::Boolean: return 1;
    case Value::Type::Integer:
    case Value::Type::Double: return 2;
    case Value::Type::Timestamp: return 3;
    case Value::Type::String: return 4;
    case Value::Type::Bytes: return 5;
    case Value::Type::Reference: return 6;
    case Value::Type::GeoPoint: return 7;
    case Value::Type::Array: return 8;
    case Value::Type::Map: return 9;
    case Value::Type::Sentinel: return 10;
    }
    return 10;
}

// Past the rank check both sides have the same type, except that an integer may meet a real. The
// accessors used below therefore read real content, not their neutral fallbacks.
int compareValues(const Value &a, const Value &b)
{
    const int rankA = typeRank(a.type());
    const int rankB = typeRank(b.type());
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    switch (a.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Boolean: return threeWay(a.toBool(), b.toBool());
    case Value::Type::Integer:
    case Value::Type::Double: return compareNumbers(a, b);
    case Value::Type::Timestamp: return threeWay(a.toTimestamp(), b.toTimestamp());
    case Value::Type::String: return compareStrings(a.toString(), b.toString());
    case Value::Type::Bytes: return compareBytes(a.toBytes(), b.toBytes());
    case Value::Type::Reference: return compareReferences(a.toString(), b.toString());
    case Value::Type::GeoPoint: {
        const GeoPoint pa = a.toGeoPoint();
        const GeoPoint pb = b.toGeoPoint();
        if (const int c = compareDoubles(pa.latitude, pb.latitude))
            return c;
        return compareDoubles(pa.longitude, pb.longitude);
    }
    case Value::Type::Array: return compareLists(a.toList(), b.toList());
    case Value::Type::Map: return compareMaps(a.toMap(), b.toMap());
    // Sentinels are not told apart by the order, whatever their kind or operand; operator== does
    // distinguish them.
    case Value::Type::Sentinel: return 0;
    }
    return 0;
}

bool valuesEquivalent(const Value &a, const Value &b)
{
    const auto equalsNothing = [](const Value &v) {
        return v.isNull() || (v.type() == Value::Type::Double && std::isnan(v.toDouble()));
    };
    // The exclusion is needed because compareValues gives 0 for two nulls or two NaNs. The integer
    // 2 and the real 2.0 are equivalent here.
    return !equalsNothing(a) && !equalsNothing(b) && compareValues(a, b) == 0;
}

QStringList splitFieldPath(const QString &dotted)
{
    // Queries name their fields on every call: a plain name or plain dotted names need no parsing.
    if (!dotted.contains(QLatin1Char('`'))) {
        if (std::any_of(dotted.cbegin(), dotted.cend(), isForbiddenUnquoted))
            throw badFieldPath(dotted);
        QStringList segments = dotted.contains(QLatin1Char('.')) ? dotted.split(QLatin1Char('.')) : QStringList{dotted};
        // A null QString equals an empty one, so this catches "", ".a", "a." and "a..b", each of
        // which yields an empty segment.
        if (segments.contains(QString()))
            throw badFieldPath(dotted);
        return segments;
    }
    // From here the text is read character by character. For a.`b.c` the first dot closes "a",
    // while the one between back-quotes is kept, giving the segments "a" and "b.c".
    QStringList segments;
    QString current;
    bool quoted = false;
    bool segmentWasQuoted = false;
    for (qsizetype i = 0; i < dotted.size(); ++i) {
        const QChar c = dotted[i];
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is, whichever it is; at the
            // end of the text there is none to take.
            if (c == QLatin1Char('\\')) {
                if (++i == dotted.size())
                    throw badFieldPath(dotted);
                current += dotted[i];
            } else if (c == QLatin1Char('`')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('`')) {
            // A quote may only open a segment, and only once, so a`b` and `a``b` are both refused.
            if (!current.isEmpty() || segmentWasQuoted)
                throw badFieldPath(dotted);
            quoted = true;
            segmentWasQuoted = true;
        } else if (c == QLatin1Char('.')) {
            if (current.isEmpty())
                throw badFieldPath(dotted);
            segments.append(current);
            current.clear();
            segmentWasQuoted = false;
        } else {
            // After a closing quote only a dot or the end may follow, so `a`b is refused.
            if (segmentWasQuoted || isForbiddenUnquoted(c))
                throw badFieldPath(dotted);
            current += c;
        }
    }
    // Catches what the loop cannot see: a quote left open, a trailing dot and an empty quoted name
    // at the end.
    if (quoted || current.isEmpty())
        throw badFieldPath(dotted);
    segments.append(current);
    return segments;
}

// Writes segments so that splitFieldPath gives back the same non-empty names. Names that are not
// simple are quoted, so the single segment "a.b" does not turn into two.
QString joinFieldPath(const QStringList &segments)
{
    QStringList parts;
    parts.reserve(segments.size());
    for (const QString &segment : segments) {
        if (isSimpleFieldName(segment)) {
            parts.append(segment);
        } else {
            QString escaped = segment;
            // Backslashes are doubled first. In the other order, those added in front of
            // back-quotes would be doubled too and the escape would be lost.
            escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            escaped.replace(QLatin1Char('`'), QLatin1String("\\`"));
            parts.append(QLatin1Char('`') + escaped + QLatin1Char('`'));
        }
    }
    return parts.join(QLatin1Char('.'));
}

} // namespace cloud

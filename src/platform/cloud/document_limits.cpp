/*
 * Checks what goes into a document or a query against the database's limits, throwing an
 * InvalidArgument error that names the field where there is one. prepareWrite rebuilds a write's
 * values through storedValue, which walks maps and lists while carrying the path, its size and the
 * depth. checkDocument measures a whole set of fields, and checkQueryValue checks a comparison
 * operand without changing it. Sizes are counted only up to a budget: a result beyond it just
 * means too large, so it must be compared with that same limit.
 */
#include "platform/cloud/document_limits.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"

#include <algorithm>

namespace cloud {
namespace {

// A valid dotted path is at most twice its bytes (escapes) plus two quotes and a dot per name.
constexpr qsizetype kMaxDottedPathLength = 2 * limits::kMaxNameBytes + 3 * limits::kMaxFieldPathSegments;
// Longer names are cut in messages.
constexpr qsizetype kShownNameLength = 40;
// Sizes the database counts beyond the content.
constexpr qint64 kDocumentOverhead = 32;
constexpr qint64 kNameOverhead = 16;

[[noreturn]] void refuse(const QString &message, const FieldPath &field = {})
{
    throw CloudError(ErrorCode::InvalidArgument,
                     field.isEmpty() ? message
                                     : QStringLiteral("%1 (field %2)").arg(message, describeFieldPath(field)));
}

// The bytes of a document name: each identifier and its separator, and 16.
qint64 nameSize(const QString &path)
{
    // For "appointments/abc" this gives 16 + 13 + 4 = 33. A segment over the name limit counts as
    // one byte past that limit, plus its separator.
    qint64 size = kNameOverhead;
    for (const QStringView segment : QStringView(path).tokenize(QLatin1Char('/')))
        size += utf8Size(segment, limits::kMaxNameBytes) + 1;
    return size;
}

// The bytes the database counts for a value; stops counting once beyond budget.
qint64 valueSize(const Value &value, qint64 budget)
{
    // The result is exact while it stays within budget. The map {"age": 7} costs 3 + 1 for the key
    // and 8 for the number, 12 in all.
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Boolean: return 1;
    case Value::Type::Integer:
    case Value::Type::Double:
    case Value::Type::Timestamp: return 8;
    case Value::Type::GeoPoint: return 16;
    case Value::Type::String: return utf8Size(value.toString(), qsizetype(budget)) + 1;
    case Value::Type::Bytes: return value.toBytes().size();
    case Value::Type::Reference: return nameSize(value.toString());
    case Value::Type::Array: {
        qint64 size = 0;
        for (const Value &element : value.toList()) {
            size += valueSize(element, budget - size);
            if (size > budget)
                break;
        }
        return size;
    }
    case Value::Type::Map: {
        qint64 size = 0;
        for (const auto &[key, child] : value.toMap()) {
            size += utf8Size(key, qsizetype(budget - size)) + 1;
            // The key alone may have used up the budget, leaving a negative rest here. The child's
            // result is then still greater than that rest, so the sum stays above budget and the
            // loop ends.
            size += valueSize(child, budget - size);
            if (size > budget)
                break;
        }
        return size;
    }
    case Value::Type::Sentinel: break;
    }
    return 0;
}

// The UTF-8 bytes of the path after adding name to a path of pathBytes; refuses a bad name.
// A path in a document may have kMaxNameBytes; one that names a field, in a mask or a query, one less.
qsizetype checkName(const QString &name, const FieldPath &field, qsizetype pathBytes,
                    qsizetype maxBytes = limits::kMaxNameBytes)
{
    if (name.isEmpty())
        refuse(QStringLiteral("Field names cannot be empty"), field);
    if (isReservedName(name))
        refuse(QStringLiteral("Field names of the form __name__ are reserved"), field);
    // What the path may still take, less a dot when something precedes the name. Adding "age" to
    // the 4 bytes of "user" returns 4 + 1 + 3 = 8. With no room even for the dot the budget is
    // negative, and a count of 1 is enough to refuse.
    const qsizetype budget = maxBytes - pathBytes - (pathBytes > 0 ? 1 : 0);
    const qsizetype bytes = budget < 0 ? 1 : utf8Size(name, budget);
    if (bytes > budget)
        refuse(QStringLiteral("A field path can be at most %1 bytes long").arg(maxBytes), field);
    return maxBytes - budget + bytes;
}

void checkTimestamp(const Timestamp &time, const FieldPath &field)
{
    if (time.nanos < 0 || time.nanos > 999'999'999)
        refuse(QStringLiteral("A timestamp's nanoseconds must lie between 0 and 999999999"), field);
    if (time.seconds < limits::kMinTimestampSeconds || time.seconds > limits::kMaxTimestampSeconds)
        refuse(QStringLiteral("A timestamp must lie between the years 1 and 9999"), field);
}

void checkGeoPoint(const GeoPoint &point, const FieldPath &field)
{
    // Written so that NaN fails too.
    if (!(point.latitude >= -90 && point.latitude <= 90))
        refuse(QStringLiteral("A latitude must lie between -90 and 90"), field);
    if (!(point.longitude >= -180 && point.longitude <= 180))
        refuse(QStringLiteral("A longitude must lie between -180 and 180"), field);
}

// The checks of a scalar that hold for stored values and query operands alike.
void checkScalar(const Value &value, const FieldPath &field)
{
    // Strings and bytes pass unchecked here: storedValue limits each one itself, and for a query
    // checkQueryValue limits the operand's total size.
    switch (value.type()) {
    case Value::Type::Timestamp: checkTimestamp(value.toTimestamp(), field); break;
    case Value::Type::GeoPoint: checkGeoPoint(value.toGeoPoint(), field); break;
    case Value::Type::Reference:
        if (!isDocumentPath(value.toString()))
            refuse(QStringLiteral("A reference must name a document, not %1").arg(quoted(value.toString())), field);
        break;
    case Value::Type::Sentinel: refuse(QStringLiteral("FieldValue sentinels cannot be used here"), field);
    default: break;
    }
}

// value as stored at field, under depth maps and lists; pathBytes: the size of field.
Value storedValue(const Value &value, const FieldPath &field, qsizetype pathBytes, int depth)
{
    switch (value.type()) {
    case Value::Type::Timestamp: {
        checkScalar(value, field);
        const Timestamp time = value.toTimestamp();
        // Times are stored in whole microseconds: 123456789 ns becomes 123456000. checkScalar has
        // already refused negative nanoseconds, so dropping the remainder moves a time backwards,
        // never forwards.
        return time.nanos % 1000 == 0 ? value : Value(Timestamp{time.seconds, time.nanos - time.nanos % 1000});
    }
    case Value::Type::String:
        if (utf8Size(value.toString(), limits::kMaxTextBytes) > limits::kMaxTextBytes)
            refuse(QStringLiteral("A string can be at most %1 bytes long").arg(limits::kMaxTextBytes), field);
        return value;
    case Value::Type::Bytes:
        if (value.toBytes().size() > limits::kMaxTextBytes)
            refuse(QStringLiteral("A bytes value can be at most %1 bytes long").arg(limits::kMaxTextBytes), field);
        return value;
    case Value::Type::Array: {
        // The outermost container of a top-level field has depth 0, so the deepest one allowed has
        // depth kMaxDepth - 1. Checking before the descent also bounds the recursion.
        if (depth >= limits::kMaxDepth)
            refuse(QStringLiteral("Maps and lists can be nested at most %1 deep").arg(limits::kMaxDepth), field);
        ValueList result;
        result.reserve(value.toList().size());
        // List elements have no name of their own: they keep the list's field and path size, and
        // only the depth grows.
        for (const Value &element : value.toList())
            result.append(storedValue(element, field, pathBytes, depth + 1));
        return result;
    }
    case Value::Type::Map: {
        if (depth >= limits::kMaxDepth)
            refuse(QStringLiteral("Maps and lists can be nested at most %1 deep").arg(limits::kMaxDepth), field);
        ValueMap result;
        for (const auto &[key, child] : value.toMap()) {
            const FieldPath childField = field + FieldPath{key};
            const qsizetype childBytes = checkName(key, childField, pathBytes);
            result.insert(key, storedValue(child, childField, childBytes, depth + 1));
        }
        return result;
    }
    default: checkScalar(value, field); return value;
    }
}

qsizetype fieldPathBytes(const FieldPath &field)
{
    // Each prefix is checked in turn, so an error names the path up to the offending name. An
    // empty path passes with 0 bytes.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < field.size(); ++i)
        bytes = checkName(field[i], field.first(i + 1), bytes, limits::kMaxNameBytes - 1);
    return bytes;
}

int nestingDepth(const Value &value)
{
    // A scalar has depth 0, an empty list or map 1 and [[5]] 2, the same count that storedValue
    // limits.
    int deepest = 0;
    if (value.type() == Value::Type::Array) {
        for (const Value &element : value.toList())
            deepest = std::max(deepest, nestingDepth(element));
    } else if (value.type() == Value::Type::Map) {
        for (const auto &entry : value.toMap())
            deepest = std::max(deepest, nestingDepth(entry.second));
    } else {
        return 0;
    }
    return deepest + 1;
}

// A query operand's map keys and scalars, at any depth.
void checkOperand(const Value &value, const FieldPath &field)
{
    if (value.type() == Value::Type::Array) {
        for (const Value &element : value.toList())
            checkOperand(element, field);
    } else if (value.type() == Value::Type::Map) {
        for (const auto &[key, child] : value.toMap()) {
            if (key.isEmpty() || isReservedName(key))
                refuse(QStringLiteral("A map in a query has an empty or reserved key %1").arg(quoted(key)), field);
            checkOperand(child, field);
        }
    } else {
        checkScalar(value, field);
    }
}

} // namespace

// Counts the bytes text takes in UTF-8, or returns limit + 1 as soon as it exceeds limit, so a
// huge text costs little. Callers therefore test for a result above limit.
qsizetype utf8Size(QStringView text, qsizetype limit)
{
    // Every UTF-16 unit takes at least one byte.
    if (text.size() > limit)
        return limit + 1;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3; // a lone surrogate is written as U+FFFD
        }
        if (bytes > limit)
            return limit + 1;
    }
    return bytes;
}

bool isReservedName(QStringView name)
{
    // At least one character must stand between the underscores: "__a__" is reserved, while "__",
    // which starts and ends with the same pair, is not.
    return name.size() >= 5 && name.startsWith(QLatin1String("__")) && name.endsWith(QLatin1String("__"));
}

bool isValidIdentifier(QStringView segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        return false;
    return !isReservedName(segment) && utf8Size(segment, limits::kMaxNameBytes) <= limits::kMaxNameBytes;
}

FieldPath parseFieldPath(const QString &dotted)
{
    // The length is tested before splitting, so an oversized text is refused without being parsed.
    // This bound is generous, since escapes and quotes are not name bytes; checkFieldPath then
    // applies the exact limits.
    if (dotted.size() > kMaxDottedPathLength)
        refuse(QStringLiteral("A field path can be at most %1 bytes long: %2")
                   .arg(limits::kMaxNameBytes)
                   .arg(quoted(dotted)));
    FieldPath field = splitFieldPath(dotted);
    checkFieldPath(field);
    return field;
}

void checkFieldPath(const FieldPath &field, int maxSegments)
{
    if (field.size() > maxSegments)
        refuse(QStringLiteral("A field path can have at most %1 names").arg(maxSegments), field);
    fieldPathBytes(field);
}

QString describeFieldPath(const FieldPath &field)
{
    FieldPath shown;
    qsizetype length = 0;
    bool cut = false;
    for (const QString &name : field) {
        // Keeps the work small for a very long path: with names of 30 characters, two are shown
        // (60 is over 40) and the third ends the loop. quoted() may shorten the joined text once
        // more.
        if (length > kShownNameLength) {
            cut = true;
            break;
        }
        cut = name.size() > kShownNameLength;
        shown.append(name.left(kShownNameLength));
        length += shown.last().size();
    }
    QString text = joinFieldPath(shown);
    if (cut)
        text += QChar(0x2026);
    return quoted(text);
}

void prepareWrite(Write &write)
{
    if (write.kind == Write::Kind::Delete)
        return;
    // A top-level key starts from a path of 0 bytes at depth 0. The new map replaces write.fields
    // only after every value in it has passed.
    ValueMap fields;
    for (const auto &[key, value] : write.fields) {
        const FieldPath field{key};
        fields.insert(key, storedValue(value, field, checkName(key, field, 0), 0));
    }
    write.fields = std::move(fields);
    if (write.updateMask) {
        for (const FieldPath &field : *write.updateMask)
            checkFieldPath(field);
    }
    for (FieldTransform &transform : write.transforms) {
        // A transform's own value may sit under as many maps as a document allows.
        checkFieldPath(transform.field, limits::kMaxDepth + 1);
        // The operand holds elements for the array at transform.field, so it is normalised like a
        // written value. The maps above it count towards the depth: for a.b.c it starts at 2.
        if (transform.kind == Sentinel::Kind::ArrayUnion || transform.kind == Sentinel::Kind::ArrayRemove)
            transform.operand = storedValue(transform.operand, transform.field, fieldPathBytes(transform.field),
                                            int(transform.field.size()) - 1);
    }
    // Merged into a document, these fields only grow it.
    if (documentSize(write.path, write.fields) > limits::kMaxDocumentBytes)
        refuse(QStringLiteral("A document can be at most %1 bytes").arg(limits::kMaxDocumentBytes));
}

void checkDocument(const QString &path, const ValueMap &fields)
{
    // Names and scalars are not checked again. Nesting and size are, because a merge can deepen or
    // grow a document even when each write kept within the limits.
    for (const auto &[key, value] : fields) {
        if (nestingDepth(value) > limits::kMaxDepth)
            refuse(QStringLiteral("Maps and lists can be nested at most %1 deep").arg(limits::kMaxDepth),
                   FieldPath{key});
    }
    if (documentSize(path, fields) > limits::kMaxDocumentBytes)
        refuse(QStringLiteral("A document can be at most %1 bytes").arg(limits::kMaxDocumentBytes));
}

void checkQueryValue(const Value &value, const FieldPath &field)
{
    checkOperand(value, field);
    if (valueSize(value, limits::kMaxQueryValueBytes) > limits::kMaxQueryValueBytes)
        refuse(QStringLiteral("A value compared in a query can be at most %1 bytes").arg(limits::kMaxQueryValueBytes),
               field);
}

qint64 documentSize(const QString &path, const ValueMap &fields)
{
    // For "notes/a" holding {"age": 7} this is 24 + 12 + 32 = 68. Fields that exceed the limit by
    // themselves already put the sum above it, so the budget need not be reduced by the name.
    return nameSize(path) + valueSize(Value(fields), limits::kMaxDocumentBytes) + kDocumentOverhead;
}

} // namespace cloud

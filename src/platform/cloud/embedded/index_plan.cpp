#include "platform/cloud/embedded/index_plan.h"

#include "platform/cloud/embedded/index_key.h"

#include <algorithm>
#include <cmath>

namespace embedded {

namespace {

using cloud::FilterOp;
using cloud::Value;

// Above this magnitude an integer and a real can share a numeric key without being equal.
constexpr double kExactNumbers = 9007199254740992.0; // 2^53

// Whether the key of value stands for the values equal to it alone.
bool hasExactKey(const Value &value)
{
    return !value.isNumber() || std::abs(value.toDouble()) < kExactNumbers;
}

// The smallest key above key: no key lies between them.
QByteArray successor(const QByteArray &key)
{
    return key + QByteArray(1, '\0');
}

// Point ranges for values compared by equivalence; nullopt when one of them cannot be looked up.
std::optional<QList<IndexPlan::Range>> pointRanges(const cloud::ValueList &values, bool &exact)
{
    QList<IndexPlan::Range> ranges;
    for (const Value &value : values) {
        if (value.type() == Value::Type::Array || value.type() == Value::Type::Map)
            return std::nullopt;
        if (value.isNull() || !IndexKey::isIndexable(value))
            continue; // null and NaN equal nothing
        exact = exact && hasExactKey(value);
        const QByteArray key = IndexKey::encode(value);
        const bool seen =
            std::any_of(ranges.begin(), ranges.end(), [&](const IndexPlan::Range &range) { return range.low == key; });
        if (!seen)
            ranges.append({key, successor(key)});
    }
    return ranges;
}

} // namespace

QString indexFieldName(const QStringList &fieldPath)
{
    return fieldPath.join(QChar(0x1f));
}

bool hasPlainName(const QStringList &fieldPath)
{
    // 0x1c..0x1f separate the segments and the fields of indexed names.
    return std::none_of(fieldPath.begin(), fieldPath.end(), [](const QString &segment) {
        return std::any_of(segment.begin(), segment.end(),
                           [](QChar c) { return c >= QChar(0x1c) && c <= QChar(0x1f); });
    });
}

IndexPlan IndexPlan::build(const cloud::QuerySpec &query)
{
    IndexPlan plan;
    // Range filters on one field narrow one key range together.
    QList<Condition> rangeConditions;
    for (const cloud::FieldFilter &filter : query.filters) {
        const QStringList fieldPath = cloud::splitFieldPath(filter.field);
        const QString field = indexFieldName(fieldPath);
        const bool plainName = hasPlainName(fieldPath);
        plan.exact = plan.exact && plainName;
        const Value &operand = filter.value;
        std::optional<QList<Range>> ranges;
        Entry entry = Entry::Value;
        switch (filter.op) {
        case FilterOp::Equal:
            // "== null" finds the nulls; "== NaN" has no key to look up.
            if (operand.isNull()) {
                const QByteArray key = IndexKey::encode(operand);
                ranges = QList<Range>{{key, successor(key)}};
            } else if (!(operand.type() == Value::Type::Double && std::isnan(operand.toDouble()))) {
                ranges = pointRanges({operand}, plan.exact);
            }
            break;
        case FilterOp::In:
            if (operand.type() == Value::Type::Array)
                ranges = pointRanges(operand.toList(), plan.exact);
            break;
        case FilterOp::ArrayContains:
            entry = Entry::ArrayElement;
            ranges = pointRanges({operand}, plan.exact);
            break;
        case FilterOp::ArrayContainsAny:
            entry = Entry::ArrayElement;
            if (operand.type() == Value::Type::Array)
                ranges = pointRanges(operand.toList(), plan.exact);
            break;
        case FilterOp::Less:
        case FilterOp::LessOrEqual:
        case FilterOp::Greater:
        case FilterOp::GreaterOrEqual: {
            if (operand.type() == Value::Type::Array || operand.type() == Value::Type::Map)
                break;
            if (operand.isNull() || !IndexKey::isIndexable(operand)) {
                ranges = QList<Range>(); // null and NaN are in no range
                break;
            }
            // Where one numeric key can stand for neighbouring integers, the operand's key stays inside.
            const bool exactKey = hasExactKey(operand);
            plan.exact = plan.exact && exactKey;
            const QByteArray key = IndexKey::encode(operand);
            Range range;
            switch (filter.op) {
            case FilterOp::Less: range = {IndexKey::typeStart(operand), exactKey ? key : successor(key)}; break;
            case FilterOp::LessOrEqual: range = {IndexKey::typeStart(operand), successor(key)}; break;
            case FilterOp::Greater: range = {exactKey ? successor(key) : key, IndexKey::typeEnd(operand)}; break;
            default: range = {key, IndexKey::typeEnd(operand)}; break;
            }
            auto existing = std::find_if(rangeConditions.begin(), rangeConditions.end(),
                                         [&](const Condition &c) { return c.field == field; });
            if (existing == rangeConditions.end()) {
                rangeConditions.append({field, Entry::Value, {range}, true, plainName});
            } else if (!existing->ranges.isEmpty()) {
                Range &merged = existing->ranges.first();
                merged.low = std::max(merged.low, range.low);
                merged.high = std::min(merged.high, range.high);
                if (merged.low >= merged.high)
                    existing->ranges.clear();
            }
            continue;
        }
        default: break; // != and not-in: the index cannot narrow them
        }
        if (!ranges) {
            plan.exact = false;
            continue;
        }
        if (ranges->isEmpty())
            plan.matchesNothing = true;
        plan.conditions.append({field, entry, *ranges, false, plainName});
    }
    for (const Condition &condition : std::as_const(rangeConditions)) {
        if (condition.ranges.isEmpty())
            plan.matchesNothing = true;
        plan.conditions.append(condition);
    }
    if (plan.matchesNothing)
        plan.conditions.clear();
    return plan;
}

} // namespace embedded

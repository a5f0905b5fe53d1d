#include "platform/cloud/embedded/index_plan.h"

#include "platform/cloud/embedded/index_key.h"

#include <algorithm>
#include <cmath>

namespace embedded {

namespace {

using cloud::FilterOp;
using cloud::Value;

// Point ranges for values compared by equivalence; nullopt when one of them cannot be looked up.
std::optional<QList<IndexPlan::Range>> pointRanges(const cloud::ValueList &values)
{
    QList<IndexPlan::Range> ranges;
    for (const Value &value : values) {
        if (value.type() == Value::Type::Array || value.type() == Value::Type::Map)
            return std::nullopt;
        if (value.isNull() || !IndexKey::isIndexable(value))
            continue; // null and NaN equal nothing
        const QByteArray key = IndexKey::encode(value);
        const bool seen =
            std::any_of(ranges.begin(), ranges.end(), [&](const IndexPlan::Range &range) { return range.low == key; });
        if (!seen)
            ranges.append({key, key});
    }
    return ranges;
}

} // namespace

QString indexFieldName(const QStringList &fieldPath)
{
    return fieldPath.join(QChar(0x1f));
}

IndexPlan IndexPlan::build(const cloud::QuerySpec &query)
{
    IndexPlan plan;
    // Range filters on one field narrow one key range together.
    QList<Condition> rangeConditions;
    for (const cloud::FieldFilter &filter : query.filters) {
        const QString field = indexFieldName(cloud::splitFieldPath(filter.field));
        const Value &operand = filter.value;
        std::optional<QList<Range>> ranges;
        Entry entry = Entry::Value;
        switch (filter.op) {
        case FilterOp::Equal:
            // "== null" finds the nulls; "== NaN" has no key to look up.
            if (operand.isNull())
                ranges = QList<Range>{{IndexKey::encode(operand), IndexKey::encode(operand)}};
            else if (!(operand.type() == Value::Type::Double && std::isnan(operand.toDouble())))
                ranges = pointRanges({operand});
            break;
        case FilterOp::In:
            if (operand.type() == Value::Type::Array)
                ranges = pointRanges(operand.toList());
            break;
        case FilterOp::ArrayContains:
            entry = Entry::ArrayElement;
            ranges = pointRanges({operand});
            break;
        case FilterOp::ArrayContainsAny:
            entry = Entry::ArrayElement;
            if (operand.type() == Value::Type::Array)
                ranges = pointRanges(operand.toList());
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
            // Inclusive at the operand too: one numeric key can stand for neighbouring integers.
            const bool upper = filter.op == FilterOp::Less || filter.op == FilterOp::LessOrEqual;
            Range range = upper ? Range{IndexKey::typeStart(operand), IndexKey::encode(operand)}
                                : Range{IndexKey::encode(operand), IndexKey::typeEnd(operand)};
            auto existing = std::find_if(rangeConditions.begin(), rangeConditions.end(),
                                         [&](const Condition &c) { return c.field == field; });
            if (existing == rangeConditions.end()) {
                rangeConditions.append({field, Entry::Value, {range}});
            } else if (!existing->ranges.isEmpty()) {
                Range &merged = existing->ranges.first();
                merged.low = std::max(merged.low, range.low);
                merged.high = std::min(merged.high, range.high);
                if (merged.low > merged.high)
                    existing->ranges.clear();
            }
            continue;
        }
        default: break; // != and not-in: the index cannot narrow them
        }
        if (!ranges)
            continue;
        if (ranges->isEmpty())
            plan.matchesNothing = true;
        plan.conditions.append({field, entry, *ranges});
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

/*
 * Refuses queries the database would not accept, before they are sent. validateQuery passes once
 * over the filters, parsing field paths, checking operands and tallying the kinds of filter, and
 * then judges the combinations, the number of disjunctions, the orderings and the limit. The
 * parsed paths it collects stay parallel to query.filters, which disjunctionCount relies on when
 * it looks up both by the same index. The first problem throws, so the order of the checks decides
 * which message the caller sees.
 */
#include "platform/cloud/query_spec.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_limits.h"
#include "platform/cloud/path.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <cmath>

namespace cloud {
namespace {

constexpr qsizetype kMaxInValues = 30; // in, array-contains-any
constexpr qsizetype kMaxNotInValues = 10;
constexpr qint64 kMaxDisjunctions = 30;
// Beyond this many expanded choices on one field a query is refused without counting further.
constexpr qsizetype kMaxExpandedSets = 10'000;

[[noreturn]] void refuse(const QString &message)
{
    throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Invalid query: %1").arg(message));
}

QString opName(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal: return QStringLiteral("==");
    case FilterOp::NotEqual: return QStringLiteral("!=");
    case FilterOp::Less: return QStringLiteral("<");
    case FilterOp::LessOrEqual: return QStringLiteral("<=");
    case FilterOp::Greater: return QStringLiteral(">");
    case FilterOp::GreaterOrEqual: return QStringLiteral(">=");
    case FilterOp::ArrayContains: return QStringLiteral("array-contains");
    case FilterOp::ArrayContainsAny: return QStringLiteral("array-contains-any");
    case FilterOp::In: return QStringLiteral("in");
    case FilterOp::NotIn: return QStringLiteral("not-in");
    }
    return {};
}

bool isNaN(const Value &value)
{
    return value.type() == Value::Type::Double && std::isnan(value.toDouble());
}

// Searches arrays and maps to any depth, so a sentinel inside a map inside a list is found as
// well.
bool containsSentinel(const Value &value)
{
    if (value.isSentinel())
        return true;
    if (value.type() == Value::Type::Array) {
        for (const Value &element : value.toList()) {
            if (containsSentinel(element))
                return true;
        }
    } else if (value.type() == Value::Type::Map) {
        for (const auto &entry : value.toMap()) {
            if (containsSentinel(entry.second))
                return true;
        }
    }
    return false;
}

// The same value, as the database tells operands apart: types stay apart, -0.0 is not 0.0, NaN is NaN.
bool identical(const Value &a, const Value &b)
{
    // The integer 1 and the double 1.0 therefore count as two different operands.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Comparing bits separates -0.0 from 0.0, which == would merge. NaN needs its own test
        // because two NaNs may differ in their bits.
        return (std::isnan(x) && std::isnan(y)) || std::bit_cast<quint64>(x) == std::bit_cast<quint64>(y);
    }
    case Value::Type::Array:
        // This form of std::equal also fails when the lengths differ; the order of elements
        // matters.
        return std::equal(a.toList().begin(), a.toList().end(), b.toList().begin(), b.toList().end(), identical);
    case Value::Type::Map: {
        // With equal sizes and unique keys, looking up the keys of a in b is enough. The order of
        // keys plays no part.
        if (a.toMap().size() != b.toMap().size())
            return false;
        for (const auto &[key, value] : a.toMap()) {
            const Value *other = b.toMap().find(key);
            if (!other || !identical(value, *other))
                return false;
        }
        return true;
    }
    default: return a == b;
    }
}

// The number of disjunctions the database expands the query into: one per distinct choice of an
// element from every in and array-contains-any list. Choices on one field merge when they pick
// the same values, so each field (and kind of match) is counted apart and the counts multiply.
qint64 disjunctionCount(const QList<FieldFilter> &filters, const QList<FieldPath> &fields)
{
    // Filters on one field that match in the same way: the whole value (== and in) or membership
    // in an array (array-contains and array-contains-any).
    struct Group
    {
        FieldPath field;
        bool contains = false;
        QList<Value> values; // distinct values of the group; choices refer to them by index
        QList<QList<int>> choices; // the value indexes of each filter
        // Set once a list filter joins the group. A group of single-value filters offers no choice
        // and is left out of the product.
        bool disjunctive = false;
    };
    QList<Group> groups;
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const FieldFilter &filter = filters[i];
        const bool contains = filter.op == FilterOp::ArrayContains || filter.op == FilterOp::ArrayContainsAny;
        const bool list = filter.op == FilterOp::In || filter.op == FilterOp::ArrayContainsAny;
        // Ranges, != and not-in add no choices, so they are not counted.
        if (!list && filter.op != FilterOp::Equal && filter.op != FilterOp::ArrayContains)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &g) { return g.field == fields[i] && g.contains == contains; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{fields[i], contains, {}, {}, false});
        // A single-value filter in the same group still records its one choice, because it can
        // merge with picks from a list.
        group->disjunctive = group->disjunctive || list;
        QList<int> choice;
        for (const Value &value : list ? filter.value.toList() : ValueList{filter.value}) {
            auto known = std::find_if(group->values.begin(), group->values.end(),
                                      [&](const Value &v) { return identical(v, value); });
            if (known == group->values.end())
                known = group->values.insert(group->values.end(), value);
            // The index stays valid while values grows; an iterator would not.
            const int index = int(known - group->values.begin());
            // A value repeated within one list adds nothing: in [1, 1, 2] offers the indexes 0 and
            // 1.
            if (!choice.contains(index))
                choice.append(index);
        }
        group->choices.append(choice);
    }

    qint64 total = 1;
    for (const Group &group : std::as_const(groups)) {
        if (!group.disjunctive)
            continue;
        // Each set holds the value indexes picked so far. Starting from one empty set, each filter
        // extends every set by each of its choices. Two filters in [a, b] on one field give {0}
        // and {1}, then {0}, {0,1} and {1}: three disjunctions rather than 2 * 2 = 4.
        QSet<QList<int>> sets{QList<int>()};
        for (const QList<int> &choice : group.choices) {
            QSet<QList<int>> next;
            for (const QList<int> &set : std::as_const(sets)) {
                for (const int index : choice) {
                    QList<int> grown = set;
                    if (!grown.contains(index)) {
                        grown.append(index);
                        // Sorting makes the same picks equal whatever order they were made in, so
                        // that the QSet merges them.
                        std::sort(grown.begin(), grown.end());
                    }
                    next.insert(grown);
                }
            }
            sets = std::move(next);
            // This is far above kMaxDisjunctions, so the caller refuses the query in any case. The
            // number returned need not be the final count.
            if (sets.size() > kMaxExpandedSets)
                return sets.size();
        }
        // Groups are independent of each other: five choices on one field and seven on another
        // make 35, which is over the limit. Returning as soon as the limit is passed also keeps
        // the product from overflowing.
        total *= sets.size();
        if (total > kMaxDisjunctions)
            return total;
    }
    return total;
}

} // namespace

void validateQuery(const QuerySpec &query)
{
    checkCollectionPath(query.collection);
    QList<FieldPath> fields;
    int arrayContainsFilters = 0;
    int notEqualFilters = 0; // != and not-in
    bool notIn = false;
    bool disjunctive = false;
    for (const FieldFilter &filter : query.filters) {
        const FieldPath field = parseFieldPath(filter.field);
        fields.append(field);
        // Done before the operator is looked at, so a sentinel inside an 'in' list gets this
        // message too.
        if (containsSentinel(filter.value))
            refuse(QStringLiteral("FieldValue sentinels cannot be compared (field %1)").arg(describeFieldPath(field)));
        switch (filter.op) {
        case FilterOp::ArrayContainsAny:
        case FilterOp::In:
        case FilterOp::NotIn: {
            if (filter.value.type() != Value::Type::Array || filter.value.toList().isEmpty())
                refuse(QStringLiteral("'%1' needs a non-empty list (field %2)")
                           .arg(opName(filter.op), describeFieldPath(field)));
            const qsizetype maximum = filter.op == FilterOp::NotIn ? kMaxNotInValues : kMaxInValues;
            if (filter.value.toList().size() > maximum)
                refuse(QStringLiteral("'%1' accepts at most %2 values").arg(opName(filter.op)).arg(maximum));
            // The elements are checked one by one as operands; the list as a whole is not.
            for (const Value &element : filter.value.toList())
                checkQueryValue(element, field);
            break;
        }
        case FilterOp::Less:
        case FilterOp::LessOrEqual:
        case FilterOp::Greater:
        case FilterOp::GreaterOrEqual:
            // Nothing sorts against them: the client libraries refuse the range.
            if (filter.value.isNull() || isNaN(filter.value))
                refuse(QStringLiteral("'%1' cannot compare with %2 (field %3); only == and != can")
                           .arg(opName(filter.op),
                                filter.value.isNull() ? QStringLiteral("null") : QStringLiteral("NaN"),
                                describeFieldPath(field)));
            checkQueryValue(filter.value, field);
            break;
        // No refusal of null or NaN here: == and != use them as tests.
        default: checkQueryValue(filter.value, field); break;
        }
        // These tallies cover the whole query, whatever fields the filters are on, so they are
        // judged only after the loop.
        switch (filter.op) {
        case FilterOp::ArrayContains:
        case FilterOp::ArrayContainsAny: ++arrayContainsFilters; break;
        case FilterOp::NotEqual:
        case FilterOp::NotIn: ++notEqualFilters; break;
        default: break;
        }
        notIn = notIn || filter.op == FilterOp::NotIn;
        disjunctive = disjunctive || filter.op == FilterOp::In || filter.op == FilterOp::ArrayContainsAny;
    }
    if (arrayContainsFilters > 1)
        refuse(QStringLiteral("at most one 'array-contains' or 'array-contains-any' filter"));
    if (notEqualFilters > 1)
        refuse(QStringLiteral("at most one '!=' or 'not-in' filter"));
    // Only 'not-in' is barred beside a list filter; a single '!=' may stand next to 'in'.
    if (notIn && disjunctive)
        refuse(QStringLiteral("'not-in' cannot be combined with 'in' or 'array-contains-any'"));
    // Without a list filter there is exactly one disjunction, so the expansion is skipped.
    if (const qint64 count = disjunctive ? disjunctionCount(query.filters, fields) : 1; count > kMaxDisjunctions)
        refuse(QStringLiteral("the 'in' and 'array-contains-any' filters make %1 disjunctions, more than %2")
                   .arg(count)
                   .arg(kMaxDisjunctions));
    QList<FieldPath> ordered;
    for (const OrderBy &order : query.orderBy) {
        const FieldPath field = parseFieldPath(order.field);
        // The parsed paths are compared, not the texts the caller wrote.
        if (ordered.contains(field))
            refuse(QStringLiteral("the field %1 is ordered twice").arg(describeFieldPath(field)));
        ordered.append(field);
    }
    // A limit of 0 passes.
    if (query.limit && *query.limit < 0)
        refuse(QStringLiteral("the limit cannot be negative"));
}

} // namespace cloud

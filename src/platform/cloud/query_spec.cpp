#include "platform/cloud/query_spec.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"

namespace cloud {
namespace {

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

} // namespace

void validateQuery(const QuerySpec &query)
{
    checkCollectionPath(query.collection);
    int arrayContainsFilters = 0;
    int notInFilters = 0;
    int notEqualFilters = 0;
    int disjunctiveFilters = 0;
    for (const FieldFilter &filter : query.filters) {
        splitFieldPath(filter.field);
        if (containsSentinel(filter.value))
            refuse(QStringLiteral("FieldValue sentinels cannot be compared (field \"%1\")").arg(filter.field));
        switch (filter.op) {
        case FilterOp::ArrayContains: ++arrayContainsFilters; break;
        case FilterOp::ArrayContainsAny:
        case FilterOp::In:
        case FilterOp::NotIn: {
            if (filter.value.type() != Value::Type::Array || filter.value.toList().isEmpty())
                refuse(
                    QStringLiteral("'%1' needs a non-empty list (field \"%2\")").arg(opName(filter.op), filter.field));
            const qsizetype maximum = filter.op == FilterOp::NotIn ? 10 : 30;
            if (filter.value.toList().size() > maximum)
                refuse(QStringLiteral("'%1' accepts at most %2 values").arg(opName(filter.op)).arg(maximum));
            if (filter.op == FilterOp::ArrayContainsAny)
                ++arrayContainsFilters;
            if (filter.op == FilterOp::NotIn)
                ++notInFilters;
            else
                ++disjunctiveFilters;
            break;
        }
        case FilterOp::NotEqual: ++notEqualFilters; break;
        default: break;
        }
    }
    if (arrayContainsFilters > 1)
        refuse(QStringLiteral("at most one 'array-contains' or 'array-contains-any' filter"));
    if (notInFilters > 1)
        refuse(QStringLiteral("at most one 'not-in' filter"));
    if (notInFilters > 0 && (notEqualFilters > 0 || disjunctiveFilters > 0))
        refuse(QStringLiteral("'not-in' cannot be combined with '!=', 'in' or 'array-contains-any'"));
    for (const OrderBy &order : query.orderBy)
        splitFieldPath(order.field);
    if (query.limit && *query.limit < 0)
        refuse(QStringLiteral("the limit cannot be negative"));
}

} // namespace cloud

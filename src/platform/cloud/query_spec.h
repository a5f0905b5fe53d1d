#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <optional>

namespace cloud {

enum class FilterOp {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    ArrayContains,
    ArrayContainsAny,
    In,
    NotIn
};

struct FieldFilter
{
    QString field; // dotted path
    FilterOp op;
    Value value;
};

struct OrderBy
{
    QString field; // dotted path
    bool descending = false;
};

// What a query asks of one collection; built by Query, run by a backend.
struct QuerySpec
{
    QString collection; // collection path, e.g. "conversations/abc/messages"
    QList<FieldFilter> filters; // all must hold
    QList<OrderBy> orderBy;
    std::optional<qint64> limit;
};

// Throws CloudError(invalid-argument) for a query the database refuses
// (an empty or oversized in/not-in/array-contains-any list, a negative limit, ...).
void validateQuery(const QuerySpec &query);

} // namespace cloud

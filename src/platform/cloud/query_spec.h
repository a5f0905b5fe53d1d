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

// Throws CloudError(invalid-argument) for a query the database refuses: an empty or oversized
// in/not-in/array-contains-any list, more than 30 disjunctions, two '!=' or 'not-in' filters, two
// array filters, 'not-in' beside 'in', a field ordered twice, a reserved or oversized field path,
// an operand it cannot compare (over 1500 bytes, a timestamp outside years 1 to 9999, ...), a
// negative limit. '== null', '== NaN', '!= null' and '!= NaN' are the null and NaN tests.
void validateQuery(const QuerySpec &query);

} // namespace cloud

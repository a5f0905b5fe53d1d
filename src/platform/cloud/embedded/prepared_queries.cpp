/*
 * Keeps a short list of prepared queries, the last used at the front. A query that equals a listed
 * one moves its entry to the front and skips validation and planning; another is validated,
 * planned and added, pushing out the last entry of a full list. Queries with a map operand bypass
 * the list and use a single slot of their own.
 */
#include "platform/cloud/embedded/prepared_queries.h"

#include <algorithm>

namespace embedded {

namespace {

constexpr qsizetype kCapacity = 8;

// Maps compare equal in any key order: a query with one in its operands is prepared each time.
bool isPlainOperand(const cloud::Value &value)
{
    if (value.type() == cloud::Value::Type::Map)
        return false;
    // A map at any depth of nested arrays disqualifies the operand; an empty array is plain.
    if (value.type() == cloud::Value::Type::Array)
        return std::all_of(value.toList().begin(), value.toList().end(), isPlainOperand);
    return true;
}

bool isCacheable(const cloud::QuerySpec &query)
{
    return std::all_of(query.filters.begin(), query.filters.end(),
                       [](const cloud::FieldFilter &filter) { return isPlainOperand(filter.value); });
}

// Filters and orders are compared position by position: the same two filters swapped count as
// another query, as does a different limit.
bool sameQuery(const cloud::QuerySpec &a, const cloud::QuerySpec &b)
{
    if (a.collection != b.collection || a.limit != b.limit || a.filters.size() != b.filters.size()
        || a.orderBy.size() != b.orderBy.size())
        return false;
    for (qsizetype i = 0; i < a.filters.size(); ++i) {
        const cloud::FieldFilter &x = a.filters[i];
        const cloud::FieldFilter &y = b.filters[i];
        if (x.op != y.op || x.field != y.field || !(x.value == y.value))
            return false;
    }
    for (qsizetype i = 0; i < a.orderBy.size(); ++i) {
        if (a.orderBy[i].field != b.orderBy[i].field || a.orderBy[i].descending != b.orderBy[i].descending)
            return false;
    }
    return true;
}

} // namespace

const PreparedQueries::Prepared &PreparedQueries::prepare(const cloud::QuerySpec &query)
{
    if (!isCacheable(query)) {
        cloud::validateQuery(query);
        // Replaces the previous uncached entry, which ends the reference returned for it.
        m_uncached = std::make_unique<Prepared>(Prepared{query, IndexPlan::build(query), QueryMatcher(query)});
        return *m_uncached;
    }
    for (qsizetype i = 0; i < m_recent.size(); ++i) {
        if (sameQuery(m_recent[i].query, query)) {
            if (i > 0)
                m_recent.move(i, 0);
            return m_recent.first();
        }
    }
    // Validation comes before planning and storing, so a refused query never enters the list and
    // throws again on its next call.
    cloud::validateQuery(query);
    Prepared prepared{query, IndexPlan::build(query), QueryMatcher(query)};
    if (m_recent.size() >= kCapacity)
        m_recent.removeLast();
    m_recent.prepend(std::move(prepared));
    return m_recent.first();
}

} // namespace embedded

#pragma once

#include "platform/cloud/embedded/index_plan.h"
#include "platform/cloud/embedded/query_matcher.h"
#include "platform/cloud/query_spec.h"

#include <QList>
#include <memory>

namespace embedded {

// The queries run last, checked and planned once: pages run the same queries again and again,
// and checking a query, planning its index reads and setting up its matcher cost about as much
// as reading a few documents.
class PreparedQueries
{
public:
    struct Prepared
    {
        cloud::QuerySpec query;
        IndexPlan plan;
        QueryMatcher matcher;
    };

    // The checked and planned query; throws CloudError(invalid-argument) for one the database refuses.
    // Valid until the next call.
    const Prepared &prepare(const cloud::QuerySpec &query);

private:
    QList<Prepared> m_recent; // the most recent first
    std::unique_ptr<Prepared> m_uncached; // the last one with a map among its operands
};

} // namespace embedded

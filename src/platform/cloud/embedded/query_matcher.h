#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/query_spec.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace embedded {

// A query evaluated in memory, with the database's rules: which documents match, in which
// order they come, how many are kept. Knows nothing of storage.
class QueryMatcher
{
public:
    explicit QueryMatcher(const cloud::QuerySpec &query);

    // The filters hold and every ordered field (explicit or implied by an inequality) is present.
    bool matches(const cloud::ValueMap &fields) const;
    // Orders documents that all match, then applies the limit.
    void orderAndLimit(QList<cloud::DocumentData> &documents) const;
    // Keeps the matching documents, ordered and limited.
    QList<cloud::DocumentData> apply(QList<cloud::DocumentData> documents) const;

    bool hasLimit() const { return m_limit.has_value(); }

    struct Order
    {
        QStringList field;
        bool descending = false;
    };
    // Explicit orders, then the inequality fields not already ordered (in field order);
    // the document path comes last in the direction of the last of these.
    const QList<Order> &orders() const { return m_orders; }

private:
    struct Filter
    {
        QStringList field;
        cloud::FilterOp op;
        cloud::Value operand;
    };
    static bool holds(const Filter &filter, const cloud::Value *value);
    // The strict order of results: the ordered fields, then the document path; a and b hold
    // the documents' values of the ordered fields, in order.
    bool precedes(const cloud::Value *const *a, const QString &pathA, const cloud::Value *const *b,
                  const QString &pathB) const;

    QList<Filter> m_filters;
    QList<Order> m_orders;
    bool m_pathDescending = false;
    std::optional<qint64> m_limit;
};

// Document paths in the database's order: by segment, each by UTF-8 bytes.
int compareDocumentPaths(const QString &a, const QString &b);

} // namespace embedded

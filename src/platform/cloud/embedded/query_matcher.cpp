/*
 * Evaluates a query over documents in memory. The constructor turns the query into split field
 * paths, filters and a complete sort order, which the other methods only read. Matching tests one
 * document's fields against the filters and the ordered fields; ordering sorts a list by those
 * fields, then by path, and cuts it to the limit. Applying a query does both, matching first.
 */
#include "platform/cloud/embedded/query_matcher.h"

#include "platform/cloud/embedded/document_fields.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace embedded {

namespace {

using cloud::FilterOp;
using cloud::Value;

bool isNaN(const Value &value)
{
    return value.type() == Value::Type::Double && std::isnan(value.toDouble());
}

bool isInequality(FilterOp op)
{
    switch (op) {
    case FilterOp::NotEqual:
    case FilterOp::Less:
    case FilterOp::LessOrEqual:
    case FilterOp::Greater:
    case FilterOp::GreaterOrEqual:
    case FilterOp::NotIn: return true;
    default: return false;
    }
}

// Null and NaN, where a query compares values, equal nothing, not even themselves.
bool comparable(const Value &operand)
{
    return !operand.isNull() && !isNaN(operand);
}

bool containsValue(const cloud::ValueList &list, const Value &value)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Value &element) { return cloud::valuesEquivalent(element, value); });
}

// UTF-16 code units reordered so that surrogates (code points above U+FFFF) sort after U+E000..U+FFFF, as in UTF-8.
int codePointOrder(char16_t unit)
{
    // For example, 0xD83D becomes 0xF83D and 0xE000 becomes 0xD800: the two ranges trade places
    // and no two units collide.
    if (unit >= 0xd800 && unit <= 0xdfff)
        return unit + 0x2000;
    if (unit >= 0xe000)
        return unit - 0x800;
    return unit;
}

} // namespace

// Returns -1, 0 or 1. The slash rule puts "a/b" before "a-b", although '-' has the lower code; a
// path that is a prefix of another comes first.
int compareDocumentPaths(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // A segment that ends first sorts first.
        if (x == u'/')
            return -1;
        if (y == u'/')
            return 1;
        return codePointOrder(x) < codePointOrder(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Completes the sort order: each field under an inequality that the query does not order by is
// appended once, after the explicit orders. With a filter on a and an order by b descending, the
// result is b descending, a descending, path descending.
QueryMatcher::QueryMatcher(const cloud::QuerySpec &query) : m_limit(query.limit)
{
    QList<QStringList> inequalityFields;
    for (const cloud::FieldFilter &filter : query.filters) {
        const QStringList field = cloud::splitFieldPath(filter.field);
        m_filters.append({field, filter.op, filter.value});
        if (isInequality(filter.op) && !inequalityFields.contains(field))
            inequalityFields.append(field);
    }
    for (const cloud::OrderBy &order : query.orderBy)
        m_orders.append({cloud::splitFieldPath(order.field), order.descending});
    // Taken before fields are appended, since they inherit the direction of the last explicit
    // order, or ascending if there is none.
    const bool lastDescending = !m_orders.isEmpty() && m_orders.last().descending;
    // Sorted by path segments, so the order of the filters in the query does not affect the order
    // of the results; a parent field comes before its children.
    std::sort(inequalityFields.begin(), inequalityFields.end(), [](const QStringList &a, const QStringList &b) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (const int c = compareDocumentPaths(a[i], b[i]))
                return c < 0;
        }
        return a.size() < b.size();
    });
    for (const QStringList &field : std::as_const(inequalityFields)) {
        const bool ordered =
            std::any_of(m_orders.begin(), m_orders.end(), [&](const Order &order) { return order.field == field; });
        if (!ordered)
            m_orders.append({field, lastDescending});
    }
    m_pathDescending = m_orders.isEmpty() ? false : m_orders.last().descending;
}

// A null pointer means that the document lacks the field, and no operator holds then, not even
// "!=" or not-in. A stored null is a value and can satisfy "== null".
bool QueryMatcher::holds(const Filter &filter, const Value *value)
{
    if (!value)
        return false;
    const Value &operand = filter.operand;
    const cloud::ValueList &operands = operand.toList();
    switch (filter.op) {
    // "== null", "== NaN", "!= null" and "!= NaN" are the database's null and NaN tests.
    case FilterOp::Equal:
        if (operand.isNull())
            return value->isNull();
        if (isNaN(operand))
            return isNaN(*value);
        return cloud::valuesEquivalent(*value, operand);
    case FilterOp::NotEqual:
        if (value->isNull())
            return false;
        if (operand.isNull())
            return true;
        if (isNaN(operand))
            return !isNaN(*value);
        return cloud::compareValues(*value, operand) != 0;
    case FilterOp::Less:
    case FilterOp::LessOrEqual:
    case FilterOp::Greater:
    case FilterOp::GreaterOrEqual: {
        // A range holds only within one type rank: a string is neither less nor greater than a
        // number here, although compareValues can order values for sorting.
        if (!comparable(operand) || !comparable(*value)
            || cloud::typeRank(value->type()) != cloud::typeRank(operand.type()))
            return false;
        const int c = cloud::compareValues(*value, operand);
        switch (filter.op) {
        case FilterOp::Less: return c < 0;
        case FilterOp::LessOrEqual: return c <= 0;
        case FilterOp::Greater: return c > 0;
        default: return c >= 0;
        }
    }
    case FilterOp::ArrayContains: return value->type() == Value::Type::Array && containsValue(value->toList(), operand);
    case FilterOp::ArrayContainsAny:
        return value->type() == Value::Type::Array
            && std::any_of(operands.begin(), operands.end(),
                           [&](const Value &element) { return containsValue(value->toList(), element); });
    case FilterOp::In:
        return std::any_of(operands.begin(), operands.end(),
                           [&](const Value &element) { return cloud::valuesEquivalent(*value, element); });
    case FilterOp::NotIn:
        // A null in the list excludes everything; a NaN excludes nothing.
        if (value->isNull() || std::any_of(operands.begin(), operands.end(), [](const Value &v) { return v.isNull(); }))
            return false;
        return std::none_of(operands.begin(), operands.end(),
                            [&](const Value &element) { return cloud::valuesEquivalent(*value, element); });
    }
    return false;
}

// A document without one of the ordered fields is left out, even if every filter holds. This
// covers explicit orders that no filter mentions.
bool QueryMatcher::matches(const cloud::ValueMap &fields) const
{
    for (const Filter &filter : m_filters) {
        if (!holds(filter, DocumentFields::find(fields, filter.field)))
            return false;
    }
    for (const Order &order : m_orders) {
        if (!DocumentFields::find(fields, order.field))
            return false;
    }
    return true;
}

// Strict "comes before" test for sorting. Each array holds one pointer per order, in the sequence
// of m_orders, with null for a missing field.
bool QueryMatcher::precedes(const Value *const *a, const QString &pathA, const Value *const *b,
                            const QString &pathB) const
{
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        const Value *x = a[i];
        const Value *y = b[i];
        const bool descending = m_orders[i].descending;
        if (!x || !y) {
            // A missing value counts as the lowest: first when ascending, last when descending. If
            // both are missing, the next order decides.
            if (bool(x) != bool(y))
                return descending ? bool(x) : bool(y);
            continue;
        }
        if (const int c = cloud::compareValues(*x, *y))
            return descending ? c > 0 : c < 0;
    }
    // Ties on all ordered fields fall to the path, so documents with different paths always have a
    // definite order.
    const int c = compareDocumentPaths(pathA, pathB);
    return m_pathDescending ? c > 0 : c < 0;
}

// Sorts a list of indices and leaves the documents in place until the end. It does not filter, so
// the caller must have removed the documents that do not match.
void QueryMatcher::orderAndLimit(QList<cloud::DocumentData> &documents) const
{
    // Each document's ordered values are looked up once, not at every comparison, and the
    // documents are moved once, to their places.
    const qsizetype count = documents.size();
    const qsizetype width = m_orders.size();
    // One row of width pointers per document. They point at the documents' own values, so no
    // document may move before sorting is done.
    std::vector<const Value *> values(size_t(count * width));
    for (qsizetype i = 0; i < count; ++i) {
        for (qsizetype f = 0; f < width; ++f)
            values[size_t(i * width + f)] = DocumentFields::find(documents.at(i).fields, m_orders[f].field);
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // An index is read upwards: a descending order starts from its last entry.
    const bool reversed = !m_orders.isEmpty() && m_orders.first().descending;
    // Reversing the starting indices leaves a descending result read upwards nearly sorted, so the
    // insertion sort below has little to do.
    if (reversed)
        std::reverse(order.begin(), order.end());
    const auto less = [&](qsizetype a, qsizetype b) {
        return precedes(values.data() + a * width, documents.at(a).path, values.data() + b * width,
                        documents.at(b).path);
    };
    // Documents read along an index come in its order, all but those of equal keys, which come
    // by row and not by name: an insertion sort puts those few in place at little more than a
    // comparison per document. It gives up for a full sort past one move per document.
    qsizetype moves = 0;
    // Stopping early leaves moves at count + 1, the sign that sorting is unfinished: with 4
    // documents it gives up after the fifth move. The indices are still a full permutation, so the
    // sort below can start from them.
    for (qsizetype i = 1; i < count && moves <= count; ++i) {
        for (qsizetype j = i; j > 0 && less(order[size_t(j)], order[size_t(j - 1)]) && moves <= count; --j, ++moves)
            std::swap(order[size_t(j)], order[size_t(j - 1)]);
    }
    qsizetype keep = count;
    // A negative limit keeps nothing, and a limit at or above the count keeps everything.
    if (m_limit && *m_limit < count)
        keep = qsizetype(std::max<qint64>(0, *m_limit));
    if (moves > count) {
        // With a limit, only the first keep places need their final order; the rest is dropped.
        if (keep < count)
            std::partial_sort(order.begin(), order.begin() + keep, order.end(), less);
        else
            std::sort(order.begin(), order.end(), less);
    }
    // No move and no reversal means that the indices are still 0, 1, 2 and so on, so cutting the
    // tail is enough. After a reversal, zero moves still means a changed order.
    if (moves == 0 && !reversed) {
        documents.resize(keep);
        return;
    }
    QList<cloud::DocumentData> ordered;
    ordered.reserve(keep);
    // Each index occurs once, so no document is moved from twice. The pointers in values are not
    // used from here on.
    for (qsizetype k = 0; k < keep; ++k)
        ordered.append(std::move(documents[order[size_t(k)]]));
    documents = std::move(ordered);
}

// Matching must come before the limit: with a limit of 2 and a first document that does not match,
// cutting first would return one document too few.
QList<cloud::DocumentData> QueryMatcher::apply(QList<cloud::DocumentData> documents) const
{
    documents.removeIf([this](const cloud::DocumentData &document) { return !matches(document.fields); });
    orderAndLimit(documents);
    return documents;
}

} // namespace embedded

/*
 * Builds queries as values and runs them on a shared backend. The chaining methods copy the spec,
 * change the copy and wrap it in a new Query, checking nothing on the way. A missing backend or a
 * bad spec is reported only when the query is run or listened to, just before the backend would be
 * called.
 */
#include "platform/cloud/query.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/deliver_later.h"

namespace cloud {
namespace {

void checkBackend(const std::shared_ptr<Backend> &backend)
{
    if (!backend)
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("No database backend"));
}

QuerySnapshot toSnapshot(const QList<DocumentData> &documents)
{
    QList<DocumentSnapshot> docs;
    docs.reserve(documents.size());
    for (const DocumentData &document : documents)
        docs.append(DocumentSnapshot(document));
    return QuerySnapshot(std::move(docs));
}

// Takes its arguments by value so that they live in the coroutine frame: the Query that started it
// may be gone before the backend answers. The spec is validated before it is moved away.
QCoro::Task<QuerySnapshot> runGet(std::shared_ptr<Backend> backend, QuerySpec spec)
{
    checkBackend(backend);
    validateQuery(spec);
    const QList<DocumentData> documents = co_await backend->runQuery(std::move(spec));
    co_return toSnapshot(documents);
}

QCoro::Task<qint64> runCount(std::shared_ptr<Backend> backend, QuerySpec spec)
{
    checkBackend(backend);
    validateQuery(spec);
    const qint64 count = co_await backend->runCount(std::move(spec));
    co_return count;
}

} // namespace

Query::Query(std::shared_ptr<Backend> backend, QuerySpec spec) : m_backend(std::move(backend)), m_spec(std::move(spec))
{}

Query Query::where(const QString &field, FilterOp op, const Value &value) const
{
    QuerySpec spec = m_spec;
    spec.filters.append(FieldFilter{field, op, value});
    return Query(m_backend, std::move(spec));
}

Query Query::orderBy(const QString &field, bool descending) const
{
    QuerySpec spec = m_spec;
    spec.orderBy.append(OrderBy{field, descending});
    return Query(m_backend, std::move(spec));
}

Query Query::limit(qint64 count) const
{
    QuerySpec spec = m_spec;
    // A later limit replaces an earlier one, whereas filters and orderings accumulate.
    spec.limit = count;
    return Query(m_backend, std::move(spec));
}

QCoro::Task<QuerySnapshot> Query::get() const
{
    return runGet(m_backend, m_spec);
}

QCoro::Task<qint64> Query::count() const
{
    return runCount(m_backend, m_spec);
}

Stream<QuerySnapshot> Query::snapshots() const
{
    // The lambda holds its own copies of the backend pointer and the spec, so the stream does not
    // depend on this Query staying alive.
    return Stream<QuerySnapshot>([backend = m_backend, spec = m_spec](Stream<QuerySnapshot>::OnData onData,
                                                                      Stream<QuerySnapshot>::OnError onError) {
        try {
            checkBackend(backend);
            validateQuery(spec);
        } catch (...) {
            // A failed check goes to onError instead of being thrown at the subscriber. onError is
            // still intact here, because the move into listenQuery() lies beyond this return.
            return deliverErrorLater(std::move(onError), std::current_exception());
        }
        return backend->listenQuery(
            spec, [onData = std::move(onData)](const QList<DocumentData> &documents) { onData(toSnapshot(documents)); },
            std::move(onError));
    });
}

} // namespace cloud

#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/query_spec.h"
#include "platform/cloud/write.h"
#include "platform/subscription.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace cloud {

// One document database behind the API: the embedded SQLite store or the remote service.
// Every call completes asynchronously on the calling thread's event loop; failures are
// thrown as CloudError. Listener callbacks also arrive on that loop, never from inside
// the listen call, and never after the returned Subscription is cancelled.
class Backend
{
public:
    virtual ~Backend() = default;

    using TransactionId = QByteArray; // empty: no transaction

    // Once stop is requested, a backend that can gives up the read and fails it with cancelled.
    virtual QCoro::Task<std::optional<DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                 std::stop_token stop = {}) = 0;
    // Results in query order (explicit orders, then the implied ones, then document path).
    virtual QCoro::Task<QList<DocumentData>> runQuery(QuerySpec query, TransactionId transaction = {}) = 0;
    virtual QCoro::Task<qint64> runCount(QuerySpec query) = 0;

    // All writes apply atomically, in order, or none does. Returns the commit time.
    // With a transaction, fails with aborted when a document read in it changed since.
    virtual QCoro::Task<Timestamp> commit(QList<Write> writes, TransactionId transaction = {}) = 0;
    virtual QCoro::Task<TransactionId> beginTransaction() = 0;
    virtual QCoro::Task<void> rollback(TransactionId transaction) = 0;

    using DocumentCallback = std::function<void(const std::optional<DocumentData> &)>;
    using QueryCallback = std::function<void(const QList<DocumentData> &)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    // A first snapshot, then one after every committed change that affects it, in commit order.
    virtual Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) = 0;
    virtual Subscription listenQuery(QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) = 0;
};

} // namespace cloud

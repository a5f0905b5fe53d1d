/*
 * Wraps another backend and passes every call on to it, adding gates on document reads, a log of
 * read paths, a one-time commit failure and a record of commit sizes. A read looks up its gate
 * first, fetches, and only then parks, so its data is as old as the fetch, however late the
 * release. Nothing here locks, so reads, hold and release belong on one thread.
 */
#include "services/gated_backend.h"

#include "platform/cloud/cloud_error.h"

GatedBackend::GatedBackend(std::shared_ptr<cloud::Backend> inner) : m_inner(std::move(inner)) {}

void GatedBackend::hold(const QString &path)
{
    // A second hold keeps the existing gate; a new one would strand the reads parked on the old.
    if (!m_gates.contains(path))
        m_gates.insert(path, std::make_shared<Gate>());
}

void GatedBackend::release(const QString &path)
{
    // The gate leaves the map before any read resumes, so a read started by resumed code passes.
    const std::shared_ptr<Gate> gate = m_gates.take(path);
    if (!gate)
        return;
    for (std::coroutine_handle<> handle : std::exchange(gate->waiting, {}))
        handle.resume();
}

int GatedBackend::waitingReads(const QString &path) const
{
    const std::shared_ptr<Gate> gate = m_gates.value(path);
    return gate ? int(gate->waiting.size()) : 0;
}

QCoro::Task<std::optional<cloud::DocumentData>> GatedBackend::getDocument(QString path, TransactionId transaction,
                                                                          std::stop_token stop)
{
    m_readLog.append(path);
    const std::shared_ptr<Gate> gate = m_gates.value(path);
    std::optional<cloud::DocumentData> data = co_await m_inner->getDocument(path, transaction, stop);
    // A release during the fetch leaves no gate here, and a further hold leaves a different one.
    // Both times the read goes on, since nothing would resume it from the old gate.
    if (gate && m_gates.value(path) == gate) {
        GateAwaiter awaiter{gate}; // a temporary awaiter that suspends is mishandled by g++ 12
        co_await awaiter;
    }
    co_return data;
}

QCoro::Task<QList<cloud::DocumentData>> GatedBackend::runQuery(cloud::QuerySpec query, TransactionId transaction)
{
    return m_inner->runQuery(std::move(query), std::move(transaction));
}

QCoro::Task<qint64> GatedBackend::runCount(cloud::QuerySpec query)
{
    return m_inner->runCount(std::move(query));
}

QCoro::Task<cloud::Timestamp> GatedBackend::commit(QList<cloud::Write> writes, TransactionId transaction)
{
    if (m_failNextCommit) {
        m_failNextCommit = false;
        throw cloud::CloudError(cloud::ErrorCode::Unavailable, QStringLiteral("The connection was lost"));
    }
    // Counted before the move below empties the list.
    m_commitSizes.append(writes.size());
    auto committing = m_inner->commit(std::move(writes), std::move(transaction));
    const cloud::Timestamp committed = co_await std::move(committing);
    co_return committed;
}

QCoro::Task<cloud::Backend::TransactionId> GatedBackend::beginTransaction()
{
    return m_inner->beginTransaction();
}

QCoro::Task<void> GatedBackend::rollback(TransactionId transaction)
{
    return m_inner->rollback(std::move(transaction));
}

Subscription GatedBackend::listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError)
{
    return m_inner->listenDocument(std::move(path), std::move(onSnapshot), std::move(onError));
}

Subscription GatedBackend::listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError)
{
    return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
}

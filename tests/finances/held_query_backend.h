#pragma once

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"

#include <coroutine>
#include <memory>
#include <stop_token>
#include <vector>

// The embedded backend with one-shot queries that the test can hold back and release in the
// order it chooses, or make fail. Live queries and writes pass straight through.
class HeldQueryBackend : public cloud::Backend
{
public:
    explicit HeldQueryBackend(std::shared_ptr<cloud::Backend> inner) : m_inner(std::move(inner)) {}

    // From now on every one-shot query waits for release(); false lets them pass again.
    void setHolding(bool holding) { m_holding = holding; }
    void setFailing(bool failing) { m_failing = failing; }
    int heldCount() const { return int(m_held.size()); }
    // Completes the index-th query held so far (0 is the oldest).
    void release(int index)
    {
        if (index < int(m_held.size()) && m_held[index])
            std::exchange(m_held[index], {}).resume();
    }

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                std::stop_token stop = {}) override
    {
        return m_inner->getDocument(std::move(path), std::move(transaction), std::move(stop));
    }
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override
    {
        if (m_failing)
            throw cloud::CloudError(cloud::ErrorCode::Unavailable, QStringLiteral("the test's server is down"));
        QList<cloud::DocumentData> result = co_await m_inner->runQuery(std::move(query), std::move(transaction));
        if (m_holding) {
            Hold hold{this}; // a temporary awaiter that suspends is mishandled by g++ 12
            co_await hold;
        }
        co_return result;
    }
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override { return m_inner->runCount(std::move(query)); }
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction = {}) override
    {
        return m_inner->commit(std::move(writes), std::move(transaction));
    }
    QCoro::Task<TransactionId> beginTransaction() override { return m_inner->beginTransaction(); }
    QCoro::Task<void> rollback(TransactionId transaction) override { return m_inner->rollback(std::move(transaction)); }
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override
    {
        return m_inner->listenDocument(std::move(path), std::move(onSnapshot), std::move(onError));
    }
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override
    {
        return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
    }

private:
    struct Hold
    {
        HeldQueryBackend *backend;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const { backend->m_held.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<cloud::Backend> m_inner;
    bool m_holding = false;
    bool m_failing = false;
    std::vector<std::coroutine_handle<>> m_held;
};

/*
 * Forwards every call to a wrapped backend and first notes the query of each read, count and live
 * query in a list. Document reads, document listeners, commits and transactions pass through
 * without being noted. The list keeps the order of the calls and repeats a query that is asked
 * again.
 */
#pragma once

#include "platform/cloud/backend.h"

#include <QList>
#include <memory>

// Another backend, unchanged, that keeps every query asked of it: reads, counts and live queries.
class RecordingBackend : public cloud::Backend
{
public:
    explicit RecordingBackend(std::shared_ptr<cloud::Backend> inner) : m_inner(std::move(inner)) {}

    // The reference shows queries noted later too, so a caller that compares before and after
    // needs a copy.
    const QList<cloud::QuerySpec> &queries() const { return m_queries; }

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                std::stop_token stop = {}) override
    {
        return m_inner->getDocument(std::move(path), std::move(transaction), std::move(stop));
    }
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override
    {
        // The copy must be taken before query is moved from on the next line. This method is no
        // coroutine itself, so the query is noted at the call, even if the task later fails.
        m_queries.append(query);
        return m_inner->runQuery(std::move(query), std::move(transaction));
    }
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override
    {
        m_queries.append(query);
        return m_inner->runCount(std::move(query));
    }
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
        m_queries.append(query);
        return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
    }

private:
    std::shared_ptr<cloud::Backend> m_inner;
    QList<cloud::QuerySpec> m_queries;
};

/*
 * Wraps another cloud::Backend and either fails a read with a stored exception or hands it on.
 * One-shot reads and listeners alike decide through fails(), after cutting a path or query down to
 * one collection name. The coroutine reads throw to whoever awaits them, while the listeners
 * report through their error callback. The decision is taken when a read starts, so a listener
 * already opened on the wrapped backend is untouched by a later setFailure().
 */
#pragma once

#include "platform/cloud/backend.h"
#include "platform/deliver_later.h"

#include <QStringList>
#include <memory>

// The embedded backend with the reads of chosen collections failing with a chosen error: reads,
// counts, live queries and documents. By default every collection but the accounts' profiles and
// the salons, without which no page has data to ask for. Writes pass through.
class FailingReadsBackend : public cloud::Backend
{
public:
    explicit FailingReadsBackend(std::shared_ptr<cloud::Backend> inner) : m_inner(std::move(inner)) {}

    // Null lets every read through again. Collections are named by their last segment
    // ("teamMembers" for salons/{id}/teamMembers).
    void setFailure(std::exception_ptr failure, QStringList collections = {})
    {
        // Both members are replaced on each call, so leaving out the collections returns to the
        // default set.
        m_failure = std::move(failure);
        m_collections = std::move(collections);
    }

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                std::stop_token stop = {}) override
    {
        // The check comes first because the call below moves path away.
        if (failsDocument(path))
            std::rethrow_exception(m_failure);
        auto read = m_inner->getDocument(std::move(path), std::move(transaction), std::move(stop));
        std::optional<cloud::DocumentData> document = co_await std::move(read);
        co_return document;
    }
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override
    {
        if (failsQuery(query))
            std::rethrow_exception(m_failure);
        auto read = m_inner->runQuery(std::move(query), std::move(transaction));
        QList<cloud::DocumentData> documents = co_await std::move(read);
        co_return documents;
    }
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override
    {
        if (failsQuery(query))
            std::rethrow_exception(m_failure);
        auto count = m_inner->runCount(std::move(query));
        const qint64 counted = co_await std::move(count);
        co_return counted;
    }
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction = {}) override
    {
        return m_inner->commit(std::move(writes), std::move(transaction));
    }
    QCoro::Task<TransactionId> beginTransaction() override { return m_inner->beginTransaction(); }
    QCoro::Task<void> rollback(TransactionId transaction) override { return m_inner->rollback(std::move(transaction)); }
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override
    {
        // The caller gets a Subscription either way; the failure reaches it through onError, not
        // as a throw.
        if (failsDocument(path))
            return deliverErrorLater(std::move(onError), m_failure);
        return m_inner->listenDocument(std::move(path), std::move(onSnapshot), std::move(onError));
    }
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override
    {
        if (failsQuery(query))
            return deliverErrorLater(std::move(onError), m_failure);
        return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
    }

private:
    bool fails(const QString &collection) const
    {
        // Without a failure the collection list has no effect.
        if (!m_failure)
            return false;
        if (m_collections.isEmpty())
            return collection != QLatin1String("users") && collection != QLatin1String("salons");
        // A list that is given replaces the default exceptions: {"salons"} fails salons and lets
        // charges through.
        return m_collections.contains(collection);
    }
    // A document path ends in its id, so the collection is the segment before it:
    // salons/abc/teamMembers/x gives teamMembers.
    bool failsDocument(const QString &path) const { return fails(path.section(QLatin1Char('/'), -2, -2)); }
    bool failsQuery(const cloud::QuerySpec &query) const
    {
        // A query's path ends in the collection itself; one without a slash is taken whole.
        return fails(query.collection.section(QLatin1Char('/'), -1));
    }

    std::shared_ptr<cloud::Backend> m_inner;
    std::exception_ptr m_failure;
    QStringList m_collections;
};

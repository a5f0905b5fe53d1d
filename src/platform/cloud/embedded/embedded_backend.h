#pragma once

#include "platform/cloud/backend.h"

#include <QHash>
#include <memory>
#include <vector>

namespace embedded {

class BackgroundReader;
class DocumentStore;
class ListenerRegistry;
class SqliteDatabase;

// The document database in the local SQLite file: every commit is one SQLite transaction,
// durable before it is reported; queries read the field index; live queries re-emit after
// each commit that changes their result. While another program writes the file, calls wait
// for it in the order they came (whenUnlocked()). Queries outside a transaction, and the first
// results of live queries, are read on a thread of their own when the file is on disk.
class EmbeddedBackend : public cloud::Backend, public std::enable_shared_from_this<EmbeddedBackend>
{
public:
    // Throws CloudError when the file cannot hold documents (damaged, unreadable, newer schema).
    static std::shared_ptr<EmbeddedBackend> create(std::shared_ptr<SqliteDatabase> database);
    ~EmbeddedBackend() override;

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {},
                                                                std::stop_token stop = {}) override;
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override;
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override;
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction = {}) override;
    QCoro::Task<TransactionId> beginTransaction() override;
    QCoro::Task<void> rollback(TransactionId transaction) override;
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override;
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override;

private:
    explicit EmbeddedBackend(std::shared_ptr<SqliteDatabase> database);

    // The update time of each document a transaction read; nullopt for one that did not exist.
    using ReadVersions = QHash<QString, std::optional<qint64>>;

    // Returns once the calls that wait for the write lock before it are done: a read then sent
    // to the reader sees the writes asked for before it.
    QCoro::Task<bool> afterWritesAskedBefore();
    BackgroundReader &leastBusyQueryReader() const;
    std::optional<cloud::DocumentData> readDocument(const QString &path, const TransactionId &transaction);
    QList<cloud::DocumentData> readQuery(const cloud::QuerySpec &query, const TransactionId &transaction);
    ReadVersions &transactionReads(const TransactionId &transaction);
    cloud::Timestamp applyCommit(const QList<cloud::Write> &writes, const std::optional<ReadVersions> &reads);
    cloud::Timestamp nextCommitTime();

    std::shared_ptr<SqliteDatabase> m_database;
    std::unique_ptr<DocumentStore> m_store;
    std::unique_ptr<BackgroundReader> m_reader;
    // One-shot queries and document reads outside transactions run several at once, each on the
    // least busy of these, so that a page's reads of a long period go side by side. The live
    // queries keep m_reader, whose results must come in the order they were asked.
    std::vector<std::unique_ptr<BackgroundReader>> m_queryReaders;
    std::shared_ptr<ListenerRegistry> m_listeners;
    QHash<TransactionId, ReadVersions> m_transactions;
    quint64 m_nextTransaction = 1;
    qint64 m_lastCommitMicros = 0;
};

} // namespace embedded

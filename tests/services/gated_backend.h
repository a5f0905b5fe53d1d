#pragma once

#include "platform/cloud/backend.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <coroutine>
#include <memory>
#include <vector>

// The embedded backend with document reads the test can hold back: a read of a held path
// takes its data at once but completes only when the test releases that path, so reads
// finish in the order the test chooses. Every document read is logged.
class GatedBackend : public cloud::Backend
{
public:
    explicit GatedBackend(std::shared_ptr<cloud::Backend> inner);

    void hold(const QString &path);
    // Completes the waiting reads of path, in the order they started; later reads pass.
    void release(const QString &path);
    int waitingReads(const QString &path) const;
    const QStringList &readLog() const { return m_readLog; }
    int readCount(const QString &path) const { return int(m_readLog.count(path)); }
    // The next commit fails with unavailable and writes nothing, as when the program is killed
    // before the store has it.
    void failNextCommit() { m_failNextCommit = true; }
    // The number of writes of every commit that reached the store, in order.
    const QList<qsizetype> &commitSizes() const { return m_commitSizes; }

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
    struct Gate
    {
        std::vector<std::coroutine_handle<>> waiting;
    };
    struct GateAwaiter
    {
        std::shared_ptr<Gate> gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const { gate->waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<cloud::Backend> m_inner;
    QHash<QString, std::shared_ptr<Gate>> m_gates;
    QStringList m_readLog;
    bool m_failNextCommit = false;
    QList<qsizetype> m_commitSizes;
};

#pragma once

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/collection_reference.h"
#include "platform/cloud/document_reference.h"
#include "platform/cloud/retry_delay.h"
#include "platform/cloud/transaction.h"
#include "platform/cloud/write_batch.h"

#include <QCoro/QCoroTimer>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace cloud {

// The handle of one document database.
class Database
{
public:
    static constexpr int kMaxTransactionAttempts = 5;

    explicit Database(std::shared_ptr<Backend> backend);

    // The database of the application's default app; set once at start-up.
    static Database instance();
    static void setDefaultBackend(std::shared_ptr<Backend> backend);
    static bool hasDefaultBackend();

    CollectionReference collection(const QString &path) const;
    DocumentReference doc(const QString &path) const;
    WriteBatch batch() const;

    // Runs body in a transaction and commits its writes. When a document it read changed
    // before the commit, the body runs again from scratch after a growing, jittered wait
    // (RetryDelay), up to kMaxTransactionAttempts times in all; then fails with aborted.
    // A failure thrown by body ends it at once.
    template<typename T>
    QCoro::Task<T> runTransaction(std::function<QCoro::Task<T>(Transaction &)> body) const;

    const std::shared_ptr<Backend> &backend() const { return m_backend; }

private:
    // Commits the transaction's writes; false when it must run again.
    QCoro::Task<bool> commitAttempt(Transaction &transaction, int attempt) const;
    QCoro::Task<void> rollbackQuietly(QByteArray transaction) const;
    static bool isAborted(std::exception_ptr failure);
    std::shared_ptr<Backend> m_backend;
};

template<typename T>
QCoro::Task<T> Database::runTransaction(std::function<QCoro::Task<T>(Transaction &)> body) const
{
    // Every co_await below stands alone in its statement: g++ 12 mishandles temporaries of
    // co_await expressions nested in conditions or constructor arguments at -O2.
    const Database self = *this; // the caller's handle may be gone when the coroutine resumes
    RetryDelay delay;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1)
            co_await QCoro::sleepFor(delay.next());
        const QByteArray id = co_await self.m_backend->beginTransaction();
        Transaction transaction(self.m_backend, id);
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await body(transaction);
                result.emplace(true);
            } else {
                T value = co_await body(transaction);
                result.emplace(std::move(value));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            co_await self.rollbackQuietly(id);
            if (isAborted(failure) && attempt < kMaxTransactionAttempts)
                continue;
            std::rethrow_exception(failure);
        }
        const bool committed = co_await self.commitAttempt(transaction, attempt);
        if (!committed)
            continue;
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return std::move(*result);
    }
}

} // namespace cloud

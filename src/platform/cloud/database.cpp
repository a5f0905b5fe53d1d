/*
 * Hands out references, batches and the default database, and holds the commit and rollback half
 * of running a transaction. After a failed commit the transaction is rolled back, and the kind of
 * failure decides between another attempt and an exception. The coroutines keep their own backend
 * pointer, so they do not need the handle after suspending.
 */
#include "platform/cloud/database.h"

#include "platform/default_instance.h"

namespace cloud {

Database::Database(std::shared_ptr<Backend> backend) : m_backend(std::move(backend)) {}

Database Database::instance()
{
    return Database(DefaultInstance<Backend>::require(
        [] { return CloudError(ErrorCode::FailedPrecondition, QStringLiteral("The database is not initialised")); }));
}

void Database::setDefaultBackend(std::shared_ptr<Backend> backend)
{
    DefaultInstance<Backend>::set(std::move(backend));
}

bool Database::hasDefaultBackend()
{
    return DefaultInstance<Backend>::isSet();
}

CollectionReference Database::collection(const QString &path) const
{
    return CollectionReference(m_backend, path);
}

DocumentReference Database::doc(const QString &path) const
{
    return DocumentReference(m_backend, path);
}

WriteBatch Database::batch() const
{
    return WriteBatch(m_backend);
}

QCoro::Task<bool> Database::commitAttempt(Transaction &transaction, int attempt) const
{
    const auto backend = m_backend;
    const QByteArray id = transaction.id();
    // C++ does not allow co_await in a catch handler, so the failure is kept here and the rollback
    // is awaited after the try block.
    std::exception_ptr failure;
    try {
        co_await backend->commit(transaction.takeWrites(), id);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failed commit may have ended the transaction already; rolling back again is harmless.
    const Database database(backend);
    co_await database.rollbackQuietly(id);
    if (!isAborted(failure))
        std::rethrow_exception(failure);
    // Attempts 1 to 4 return false to ask for another run; an aborted fifth attempt throws
    // instead, with the last reason.
    if (attempt < kMaxTransactionAttempts)
        co_return false;
    QString reason;
    try {
        std::rethrow_exception(failure);
    } catch (const CloudError &error) {
        reason = error.message();
    }
    throw CloudError(
        ErrorCode::Aborted,
        QStringLiteral("Transaction failed after %1 attempts: %2").arg(kMaxTransactionAttempts).arg(reason));
}

QCoro::Task<void> Database::rollbackQuietly(QByteArray transaction) const
{
    const auto backend = m_backend;
    try {
        co_await backend->rollback(std::move(transaction));
    } catch (...) {
        // The transaction's outcome is already decided; a failed rollback only leaves it to expire.
    }
}

// An exception_ptr reveals its type only by being rethrown, so the failure is thrown and caught
// again here. It must not be null.
bool Database::isAborted(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudError &error) {
        return error.code() == ErrorCode::Aborted;
    } catch (...) {
        return false;
    }
}

} // namespace cloud

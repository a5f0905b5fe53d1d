/*
 * Sends a transaction's reads to the backend under its id while its writes only collect in a list,
 * which takeWrites hands over and empties. The same list tells a read whether a write came before
 * it.
 */
#include "platform/cloud/transaction.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"

namespace cloud {
namespace {

// The parameters are taken by value so that they outlive the suspension at co_await. The checks
// throw inside the coroutine, so the caller meets their errors on awaiting the task.
QCoro::Task<DocumentSnapshot> readInTransaction(std::shared_ptr<Backend> backend, QByteArray id, QString path,
                                                bool hasWrites)
{
    if (hasWrites)
        throw CloudError(
            ErrorCode::InvalidArgument,
            QStringLiteral("A transaction must do all its reads before its writes (read of %1)").arg(path));
    checkDocumentPath(path);
    auto data = co_await backend->getDocument(path, id);
    co_return DocumentSnapshot(std::move(path), std::move(data));
}

} // namespace

Transaction::Transaction(std::shared_ptr<Backend> backend, QByteArray id)
    : m_backend(std::move(backend)), m_id(std::move(id))
{}

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference &document)
{
    return readInTransaction(m_backend, m_id, document.path(), !m_writes.isEmpty());
}

Transaction &Transaction::set(const DocumentReference &document, const ValueMap &data, SetOptions options)
{
    // If makeSetWrite throws, nothing is appended and the earlier writes stay as they were.
    m_writes.append(makeSetWrite(document.path(), data, options));
    return *this;
}

Transaction &Transaction::update(const DocumentReference &document, const ValueMap &fields)
{
    m_writes.append(makeUpdateWrite(document.path(), fields));
    return *this;
}

Transaction &Transaction::remove(const DocumentReference &document)
{
    m_writes.append(makeDeleteWrite(document.path()));
    return *this;
}

} // namespace cloud

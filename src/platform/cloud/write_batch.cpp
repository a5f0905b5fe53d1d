/*
 * Builds up a list of document writes in call order and hands it to the backend as one commit.
 * Each of set, update and remove turns its arguments into a Write at once, so refused data throws
 * at that call, while the limits on the whole list are checked at commit. Once commit() has been
 * called, even if it failed, the batch takes no more writes.
 */
#include "platform/cloud/write_batch.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"

namespace cloud {
namespace {

// Takes its arguments by value, so the task does not depend on the WriteBatch outliving it. As a
// coroutine it reports every failure through the task, not by throwing out of commit().
QCoro::Task<void> commitWrites(std::shared_ptr<Backend> backend, QList<Write> writes, bool committedBefore)
{
    if (committedBefore)
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("This write batch was already committed"));
    if (writes.size() > WriteBatch::kMaxWrites)
        throw CloudError(ErrorCode::InvalidArgument,
                         QStringLiteral("A write batch can hold at most %1 writes, not %2")
                             .arg(WriteBatch::kMaxWrites)
                             .arg(writes.size()));
    checkCommitOrder(writes);
    // An empty batch succeeds here, even without a backend.
    if (writes.isEmpty())
        co_return;
    if (!backend)
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("No database backend"));
    co_await backend->commit(std::move(writes));
}

} // namespace

WriteBatch::WriteBatch(std::shared_ptr<Backend> backend) : m_backend(std::move(backend)) {}

WriteBatch &WriteBatch::set(const DocumentReference &document, const ValueMap &data, SetOptions options)
{
    checkNotCommitted();
    m_writes.append(makeSetWrite(document.path(), data, options));
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &document, const ValueMap &fields)
{
    checkNotCommitted();
    m_writes.append(makeUpdateWrite(document.path(), fields));
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &document)
{
    checkNotCommitted();
    m_writes.append(makeDeleteWrite(document.path()));
    return *this;
}

QCoro::Task<void> WriteBatch::commit()
{
    // Marked before any check runs, so a commit that fails also uses up the batch.
    const bool committedBefore = std::exchange(m_committed, true);
    return commitWrites(m_backend, std::exchange(m_writes, {}), committedBefore);
}

void WriteBatch::checkNotCommitted() const
{
    if (m_committed)
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("A write batch cannot be used after commit()"));
}

} // namespace cloud

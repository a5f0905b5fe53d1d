/*
 * Gives a document path and a shared backend their reads, writes and live stream. The constructor
 * checks nothing: path and backend are checked when an operation starts, and a failed check
 * reaches the caller through the returned task or the stream's error callback. The write methods
 * differ only in the Write they build, and share commitOne, which commits it as a batch of one.
 */
#include "platform/cloud/document_reference.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/collection_reference.h"
#include "platform/cloud/path.h"
#include "platform/deliver_later.h"

namespace cloud {
namespace {

void checkUsable(const std::shared_ptr<Backend> &backend, const QString &path)
{
    checkDocumentPath(path);
    if (!backend)
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("No database backend"));
}

// Parameters are taken by value so that they live in the coroutine frame: the DocumentReference
// that started the read may be gone before the backend answers.
QCoro::Task<DocumentSnapshot> readDocument(std::shared_ptr<Backend> backend, QString path, std::stop_token stop)
{
    checkUsable(backend, path);
    // path is passed without a move because the snapshot below still needs it.
    auto data = co_await backend->getDocument(path, {}, std::move(stop));
    co_return DocumentSnapshot(std::move(path), std::move(data));
}

// The write is made before the first suspension, so bad data fails the returned task.
QCoro::Task<void> commitOne(std::shared_ptr<Backend> backend, QString path, std::function<Write()> makeWrite)
{
    checkUsable(backend, path);
    // makeWrite runs inside the coroutine, so what it throws is kept in the task; called in set()
    // or update(), it would throw straight at their caller.
    QList<Write> writes{makeWrite()};
    co_await backend->commit(std::move(writes));
}

} // namespace

DocumentReference::DocumentReference(std::shared_ptr<Backend> backend, QString path)
    : m_backend(std::move(backend)), m_path(std::move(path))
{}

QString DocumentReference::id() const
{
    return lastSegment(m_path);
}

CollectionReference DocumentReference::parent() const
{
    return CollectionReference(m_backend, parentPath(m_path));
}

CollectionReference DocumentReference::collection(const QString &relativePath) const
{
    return CollectionReference(m_backend, childPath(m_path, relativePath));
}

QCoro::Task<DocumentSnapshot> DocumentReference::get(std::stop_token stop) const
{
    return readDocument(m_backend, m_path, std::move(stop));
}

QCoro::Task<void> DocumentReference::set(ValueMap data, SetOptions options) const
{
    // The lambda owns its own copy of the path, since commitOne uses its path argument only for
    // the check.
    return commitOne(m_backend, m_path,
                     [path = m_path, data = std::move(data), options] { return makeSetWrite(path, data, options); });
}

QCoro::Task<void> DocumentReference::update(ValueMap fields) const
{
    return commitOne(m_backend, m_path,
                     [path = m_path, fields = std::move(fields)] { return makeUpdateWrite(path, fields); });
}

QCoro::Task<void> DocumentReference::remove() const
{
    return commitOne(m_backend, m_path, [path = m_path] { return makeDeleteWrite(path); });
}

Stream<DocumentSnapshot> DocumentReference::snapshots() const
{
    return Stream<DocumentSnapshot>([backend = m_backend, path = m_path](Stream<DocumentSnapshot>::OnData onData,
                                                                         Stream<DocumentSnapshot>::OnError onError) {
        try {
            checkUsable(backend, path);
        } catch (...) {
            // onError is moved here or into listenDocument below, never both, because this branch
            // returns.
            return deliverErrorLater(std::move(onError), std::current_exception());
        }
        return backend->listenDocument(
            path,
            [path, onData = std::move(onData)](const std::optional<DocumentData> &data) {
                // An empty optional is passed on as well, so the listener gets a snapshot in that
                // case too.
                onData(DocumentSnapshot(path, data));
            },
            std::move(onError));
    });
}

} // namespace cloud

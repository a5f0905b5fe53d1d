/*
 * Forwards every object-store call to a shared backend, which does the work; its task goes back to
 * the caller as it is.
 */
#include "platform/storage/storage.h"

#include "platform/default_instance.h"

namespace storage {

// The backend must not be null, since the calls below dereference it unchecked. Copies of a handle
// share it and so reach the same store.
Storage::Storage(std::shared_ptr<StorageBackend> backend) : m_backend(std::move(backend)) {}

Storage Storage::instance()
{
    // Builds a new handle around the default backend on each call; the lambda makes the error for
    // a default that was never set.
    return Storage(DefaultInstance<StorageBackend>::require(
        [] { return StorageError(QStringLiteral("unknown"), QStringLiteral("No storage backend was set up")); }));
}

void Storage::setDefaultBackend(std::shared_ptr<StorageBackend> backend)
{
    DefaultInstance<StorageBackend>::set(std::move(backend));
}

bool Storage::hasDefaultBackend()
{
    return DefaultInstance<StorageBackend>::isSet();
}

// Not coroutines themselves: the backend takes copies, so the caller's temporaries may go.

QCoro::Task<QString> Storage::putFile(const QString &objectPath, const QString &localFile) const
{
    return m_backend->putFile(objectPath, localFile);
}

QCoro::Task<QString> Storage::downloadUrl(const QString &objectPath) const
{
    return m_backend->downloadUrl(objectPath);
}

QCoro::Task<void> Storage::remove(const QString &objectPath) const
{
    return m_backend->remove(objectPath);
}

QCoro::Task<void> Storage::removeByUrl(const QString &url) const
{
    return m_backend->removeByUrl(url);
}

} // namespace storage

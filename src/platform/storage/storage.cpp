#include "platform/storage/storage.h"

namespace storage {

namespace {

std::shared_ptr<StorageBackend> &defaultBackend()
{
    static std::shared_ptr<StorageBackend> backend;
    return backend;
}

} // namespace

Storage::Storage(std::shared_ptr<StorageBackend> backend) : m_backend(std::move(backend)) {}

Storage Storage::instance()
{
    if (!defaultBackend())
        throw StorageError(QStringLiteral("unknown"), QStringLiteral("No storage backend was set up"));
    return Storage(defaultBackend());
}

void Storage::setDefaultBackend(std::shared_ptr<StorageBackend> backend)
{
    defaultBackend() = std::move(backend);
}

bool Storage::hasDefaultBackend()
{
    return bool(defaultBackend());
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

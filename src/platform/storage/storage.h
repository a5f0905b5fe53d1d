#pragma once

#include "platform/storage/storage_backend.h"
#include "platform/storage/storage_error.h"

#include <memory>

namespace storage {

// The handle of the object store of one deployment.
class Storage
{
public:
    explicit Storage(std::shared_ptr<StorageBackend> backend);

    // The store of the application's default app; set once at start-up.
    static Storage instance();
    static void setDefaultBackend(std::shared_ptr<StorageBackend> backend);
    static bool hasDefaultBackend();

    // Returns the download address of the stored object.
    QCoro::Task<QString> putFile(const QString &objectPath, const QString &localFile) const;
    // Fails with "object-not-found" when there is no such object.
    QCoro::Task<QString> downloadUrl(const QString &objectPath) const;
    // Fails with "object-not-found" when there is no such object.
    QCoro::Task<void> remove(const QString &objectPath) const;
    // Fails with "invalid-url" for an address that is not one of this store's.
    QCoro::Task<void> removeByUrl(const QString &url) const;

    const std::shared_ptr<StorageBackend> &backend() const { return m_backend; }

private:
    std::shared_ptr<StorageBackend> m_backend;
};

} // namespace storage

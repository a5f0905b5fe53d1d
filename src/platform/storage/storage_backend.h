#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace storage {

// The object store of one deployment: a folder on this computer or the cloud bucket.
// Object paths are relative, '/'-separated ("salon_images/abc/1700000000000.jpg").
// Every call completes asynchronously on the calling thread's event loop; failures are
// thrown as StorageError.
class StorageBackend
{
public:
    virtual ~StorageBackend() = default;

    // Stores a copy of the local file under objectPath, replacing any object there,
    // and returns the object's download address.
    virtual QCoro::Task<QString> putFile(QString objectPath, QString localFile) = 0;
    virtual QCoro::Task<QString> downloadUrl(QString objectPath) = 0;
    virtual QCoro::Task<void> remove(QString objectPath) = 0;
    // url must be a download address of this store.
    virtual QCoro::Task<void> removeByUrl(QString url) = 0;
};

} // namespace storage

#pragma once

#include "platform/storage/storage_backend.h"

#include <memory>

namespace embedded {

// The object store of the embedded backend: one folder per object under a root folder, holding
// the content in a file named by the upload's download token. As on the cloud, each upload
// gets a new token, so a new address, and the previous address stops working.
// Download addresses are file:// URLs, which the network-image loader can open.
// No object path may reach outside the root, not even through a symbolic link.
class LocalStorage : public storage::StorageBackend, public std::enable_shared_from_this<LocalStorage>
{
public:
    // The application's data folder + "/storage".
    static QString defaultRoot();
    // Creates the root folder when it is missing.
    static std::shared_ptr<LocalStorage> create(const QString &root = defaultRoot());

    // The root with symbolic links resolved.
    QString root() const { return m_root; }

    QCoro::Task<QString> putFile(QString objectPath, QString localFile) override;
    QCoro::Task<QString> downloadUrl(QString objectPath) override;
    QCoro::Task<void> remove(QString objectPath) override;
    QCoro::Task<void> removeByUrl(QString url) override;

private:
    explicit LocalStorage(QString root);

    QString store(const QString &objectPath, const QString &localFile) const;
    QString existingObjectUrl(const QString &objectPath) const;
    void erase(const QString &objectPath) const;
    void eraseByUrl(const QString &url) const;
    // The absolute folder of objectPath; throws invalid-argument when it is malformed or escapes the root.
    QString fileOf(const QString &objectPath) const;
    // The content files in an object's folder, newest first: more than one only after an interrupted upload.
    static QStringList contentFiles(const QString &folder);
    QString urlOf(const QString &file) const;
    bool isInside(const QString &canonicalPath) const;

    QString m_root;
};

} // namespace embedded

#pragma once

#include "platform/storage/storage_backend.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

namespace settings {
class DeploymentSettings;
}

namespace firebase {

// Cloud Storage for Firebase over its REST protocol, on the project's default bucket.
// Must be created and used on the user-interface thread.
class FirebaseStorageBackend : public storage::StorageBackend
{
public:
    // The signed-in account's ID token, or an empty text when no one is signed in.
    using TokenSource = std::function<QCoro::Task<QString>()>;

    // base: "https://firebasestorage.googleapis.com", without a final slash.
    FirebaseStorageBackend(QString base, QString bucket, TokenSource idToken = {});
    static std::shared_ptr<FirebaseStorageBackend> fromSettings(const settings::DeploymentSettings &settings,
                                                                TokenSource idToken);
    ~FirebaseStorageBackend() override;

    QCoro::Task<QString> putFile(QString objectPath, QString localFile) override;
    QCoro::Task<QString> downloadUrl(QString objectPath) override;
    QCoro::Task<void> remove(QString objectPath) override;
    QCoro::Task<void> removeByUrl(QString url) override;

private:
    QString objectsAddress() const; // {base}/v0/b/{bucket}/o
    QString objectAddress(const QString &objectPath) const;
    QString downloadAddress(const QString &objectPath, const QString &token) const;
    QString objectPathOf(const QString &url) const;
    QCoro::Task<QNetworkRequest> authorized(QNetworkRequest request);

    QString m_base;
    QString m_bucket;
    TokenSource m_idToken;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace firebase

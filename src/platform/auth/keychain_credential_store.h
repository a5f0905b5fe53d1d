#pragma once

#include "platform/auth/credential_store.h"

namespace auth {

// The desktop's credential storage (Secret Service, Credential Manager, Keychain) through
// QtKeychain. Never falls back to a plain file.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Velora Desktop"));

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace auth

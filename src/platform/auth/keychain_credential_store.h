#pragma once

#include "platform/auth/credential_store.h"

namespace auth {

// The desktop's credential storage (Secret Service, Credential Manager, Keychain) through
// QtKeychain. Never falls back to a plain file, and never waits on a keyring that cannot be
// there (no session bus on Linux).
class KeychainCredentialStore : public CredentialStore
{
public:
    // The message of the "keychain-error" a store without a session bus fails with.
    static const char *const kNoSessionBus;

    explicit KeychainCredentialStore(QString service = QStringLiteral("Velora Desktop"));

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace auth

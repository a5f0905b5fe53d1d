#pragma once

#include "platform/auth/credential_store.h"

#include <QHash>

namespace auth {

// Keeps secrets for the current run only.
class MemoryCredentialStore : public CredentialStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QHash<QString, QByteArray> m_secrets;
};

} // namespace auth

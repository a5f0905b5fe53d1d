/*
 * Serves secrets from a hash in memory through the coroutine interface; nothing is awaited, a
 * write replaces an earlier secret and removing an absent key does nothing.
 */
#include "platform/auth/memory_credential_store.h"

namespace auth {

QCoro::Task<std::optional<QByteArray>> MemoryCredentialStore::read(QString key)
{
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<void> MemoryCredentialStore::write(QString key, QByteArray secret)
{
    m_secrets.insert(key, secret);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(QString key)
{
    m_secrets.remove(key);
    co_return;
}

} // namespace auth

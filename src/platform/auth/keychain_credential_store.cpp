#include "platform/auth/keychain_credential_store.h"

#include "platform/auth/auth_error.h"

#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace auth {

namespace {

template<typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return job->error();
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw AuthError(QStringLiteral("keychain-error"), job.errorString());
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QByteArray>> KeychainCredentialStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    const QKeychain::Error error = co_await run(job.get());
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        fail(*job);
    co_return job->binaryData();
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QByteArray secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(secret);
    const QKeychain::Error outcome = co_await run(job.get());
    if (outcome != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    const QKeychain::Error error = co_await run(job.get());
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace auth

/*
 * Reads, writes and removes secrets in the desktop keyring as coroutines over QtKeychain jobs.
 * Each call first checks that a session bus can be there, then builds a job for its key, awaits it
 * and turns the outcome into a result or an AuthError. The calling coroutine owns the job, which
 * stays alive until its data or error text has been read.
 */
#include "platform/auth/keychain_credential_store.h"

#include "platform/auth/auth_error.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <memory>
#include <qt6keychain/keychain.h>

namespace auth {

const char *const KeychainCredentialStore::kNoSessionBus = "No session bus: no keyring to reach";

namespace {

template<typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    // QtKeychain jobs delete themselves after finishing by default; with the unique_ptr as owner,
    // that would free the job twice.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    // Listening begins before start(), so a job that finishes at once cannot signal before anyone
    // is waiting.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return job->error();
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw AuthError(QStringLiteral("keychain-error"), job.errorString());
}

// On Linux the keyring is reached over the session bus. Without one, the bus library would start
// a bus of its own (dbus-launch, two forks) only to find no keyring on it: fail at once instead.
void requireSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With the address variable unset, a bus socket counts too: for XDG_RUNTIME_DIR=/run/user/1000
    // this looks for /run/user/1000/bus.
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
        return;
    throw AuthError(QStringLiteral("keychain-error"), QString::fromLatin1(KeychainCredentialStore::kNoSessionBus));
#endif
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QByteArray>> KeychainCredentialStore::read(QString key)
{
    requireSessionBus();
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
    requireSessionBus();
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(secret);
    const QKeychain::Error outcome = co_await run(job.get());
    if (outcome != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    requireSessionBus();
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    const QKeychain::Error error = co_await run(job.get());
    // Removing an entry that is not there counts as success, so a repeated remove does not throw.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace auth

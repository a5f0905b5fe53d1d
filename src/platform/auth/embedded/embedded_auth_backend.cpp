#include "platform/auth/embedded/embedded_auth_backend.h"

#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/password_hasher.h"

#include "platform/auth/auth_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/when_unlocked.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

namespace embedded {

namespace {

// Runs f once no other program writes the database; a database that stays busy becomes
// "database-busy", another failure of the local database the client's "internal-error".
template<typename F>
auto whenFree(std::shared_ptr<AuthAccounts> accounts, F f) -> QCoro::Task<decltype(f())>
{
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            co_await whenUnlocked(accounts->database(), f);
            co_return;
        } else {
            auto result = co_await whenUnlocked(accounts->database(), f);
            co_return result;
        }
    } catch (const DatabaseBusy &error) {
        throw auth::AuthError(QStringLiteral("database-busy"), error.message());
    } catch (const cloud::CloudError &error) {
        throw auth::AuthError(QStringLiteral("internal-error"), error.message());
    }
}

// The same on a later turn of the event loop, as a network call would complete.
template<typename F>
auto later(std::shared_ptr<AuthAccounts> accounts, F f) -> QCoro::Task<decltype(f())>
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if constexpr (std::is_void_v<decltype(f())>) {
        co_await whenFree(std::move(accounts), std::move(f));
    } else {
        auto result = co_await whenFree(std::move(accounts), std::move(f));
        co_return result;
    }
}

// What a password check on the worker thread gives back: an exception does not cross a QFuture as itself.
struct PasswordOutcome
{
    bool matches = false;
    std::exception_ptr failure;
};

PasswordOutcome checkPassword(const QString &password, const QByteArray &record)
{
    try {
        return PasswordOutcome{PasswordHasher::verify(password, record), nullptr};
    } catch (...) {
        return PasswordOutcome{false, std::current_exception()};
    }
}

} // namespace

EmbeddedAuthBackend::EmbeddedAuthBackend(std::shared_ptr<AuthAccounts> accounts) : m_accounts(std::move(accounts)) {}

QString EmbeddedAuthBackend::projectKey() const
{
    const QString file = m_accounts->file();
    return QStringLiteral("embedded:")
        + (file == QLatin1String(":memory:") ? file : QFileInfo(file).absoluteFilePath());
}

QCoro::Task<auth::TokenGrant> EmbeddedAuthBackend::signInWithPassword(QString email, QString password)
{
    const std::shared_ptr<AuthAccounts> accounts = m_accounts;
    // g++ 12 mishandles temporaries inside a co_await expression: each awaited object is named.
    // At once, not on a later turn: the hashing, the longest part of signing in, starts before
    // the window repaints for the click (the call completes later in any case).
    QCoro::Task<AuthAccounts::PasswordCheck> begin =
        whenFree(accounts, [accounts, email] { return accounts->beginSignIn(email); });
    const AuthAccounts::PasswordCheck check = co_await std::move(begin);
    // scrypt takes a few hundred milliseconds and tens of MiB: on a worker thread, so that the
    // window goes on painting meanwhile. The database stays on this thread.
    QFuture<PasswordOutcome> hashing = QtConcurrent::run(&checkPassword, password, check.record);
    // Meanwhile, not after: the first random bytes of a process take milliseconds to set up.
    const QString refreshToken = AuthAccounts::newToken();
    const PasswordOutcome outcome = co_await hashing;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    QCoro::Task<auth::TokenGrant> complete =
        later(accounts, [accounts, check, matches = outcome.matches, refreshToken] {
            return accounts->completeSignIn(check, matches, refreshToken);
        });
    const auth::TokenGrant grant = co_await std::move(complete);
    co_return grant;
}

QCoro::Task<auth::TokenGrant> EmbeddedAuthBackend::refresh(QString refreshToken)
{
    return later(m_accounts, [accounts = m_accounts, refreshToken] { return accounts->refresh(refreshToken); });
}

QCoro::Task<auth::User> EmbeddedAuthBackend::lookup(QString idToken)
{
    return later(m_accounts, [accounts = m_accounts, idToken] { return accounts->lookup(idToken); });
}

QCoro::Task<void> EmbeddedAuthBackend::sendPasswordResetEmail(QString email)
{
    return later(m_accounts, [accounts = m_accounts, email] { accounts->sendPasswordReset(email); });
}

QCoro::Task<auth::User> EmbeddedAuthBackend::unlinkProvider(QString idToken, QString providerId)
{
    return later(m_accounts, [accounts = m_accounts, idToken, providerId] {
        return accounts->unlinkProvider(idToken, providerId);
    });
}

QCoro::Task<void> EmbeddedAuthBackend::deleteAccount(QString idToken)
{
    return later(m_accounts, [accounts = m_accounts, idToken] { accounts->deleteSignedInAccount(idToken); });
}

QCoro::Task<void> EmbeddedAuthBackend::checkRecentSignIn(QString idToken)
{
    return later(m_accounts, [accounts = m_accounts, idToken] { accounts->checkRecentSignIn(idToken); });
}

} // namespace embedded

#include "platform/auth/embedded/embedded_auth_backend.h"

#include "platform/auth/embedded/auth_accounts.h"

#include "platform/auth/auth_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/when_unlocked.h"

#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <chrono>

namespace embedded {

namespace {

// Runs f on a later turn of the event loop, as a network call would complete, once no other
// program writes the database; a database that stays busy becomes "database-busy", another
// failure of the local database the client's "internal-error".
template<typename F>
auto later(std::shared_ptr<AuthAccounts> accounts, F f) -> QCoro::Task<decltype(f())>
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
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
    return later(m_accounts, [accounts = m_accounts, email, password] { return accounts->signIn(email, password); });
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

/*
 * Answers the authentication client from accounts kept in a local database. The asynchronous calls
 * each take their own copy of the one shared AuthAccounts pointer before they first wait.
 */
#pragma once

#include "platform/auth/auth_backend.h"

#include <memory>

namespace embedded {

class AuthAccounts;

// The local accounts behind the authentication client; each call completes on the event loop.
class EmbeddedAuthBackend : public auth::AuthBackend
{
public:
    explicit EmbeddedAuthBackend(std::shared_ptr<AuthAccounts> accounts);

    QString projectKey() const override;
    QCoro::Task<auth::TokenGrant> signInWithPassword(QString email, QString password) override;
    QCoro::Task<auth::TokenGrant> refresh(QString refreshToken) override;
    QCoro::Task<auth::User> lookup(QString idToken) override;
    QCoro::Task<void> sendPasswordResetEmail(QString email) override;
    QCoro::Task<auth::User> unlinkProvider(QString idToken, QString providerId) override;
    QCoro::Task<void> deleteAccount(QString idToken) override;
    QCoro::Task<void> checkRecentSignIn(QString idToken) override;

private:
    // Shared ownership keeps the accounts alive for a call still in flight after this object goes.
    std::shared_ptr<AuthAccounts> m_accounts;
};

} // namespace embedded

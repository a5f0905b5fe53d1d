#pragma once

#include "platform/auth/token_grant.h"
#include "platform/auth/user.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace auth {

// One authentication server (the embedded accounts or a remote service). Every call completes
// on the event loop and fails with AuthError.
class AuthBackend
{
public:
    virtual ~AuthBackend() = default;

    // Identifies the backend's set of accounts; the credential store keeps one session per key.
    virtual QString projectKey() const = 0;

    virtual QCoro::Task<TokenGrant> signInWithPassword(QString email, QString password) = 0;
    // Exchanges a refresh token for a new grant; the refresh token in it may differ (rotation).
    virtual QCoro::Task<TokenGrant> refresh(QString refreshToken) = 0;
    // The account an ID token belongs to.
    virtual QCoro::Task<User> lookup(QString idToken) = 0;
    virtual QCoro::Task<void> sendPasswordResetEmail(QString email) = 0;
    virtual QCoro::Task<User> unlinkProvider(QString idToken, QString providerId) = 0;
    // Fails with "requires-recent-login" when the token's sign-in is not recent enough.
    virtual QCoro::Task<void> deleteAccount(QString idToken) = 0;
    // Fails with "requires-recent-login" when deleteAccount would, so that a caller can stop
    // before doing what cannot be undone.
    virtual QCoro::Task<void> checkRecentSignIn(QString idToken) = 0;
};

} // namespace auth

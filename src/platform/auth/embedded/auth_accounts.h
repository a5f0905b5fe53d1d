#pragma once

#include "platform/auth/token_grant.h"
#include "platform/auth/user.h"
#include "platform/clock.h"

#include <QString>
#include <memory>
#include <optional>

namespace embedded {

class Outbox;
class SqliteDatabase;

// The local accounts, in the same SQLite file as the documents: passwords as scrypt records,
// sessions as hashed refresh tokens, short-lived ID tokens (hashed too), lock-outs after
// repeated wrong passwords. Synchronous; used by the embedded backend and the admin tool.
// Failures throw auth::AuthError with the client libraries' codes.
class AuthAccounts
{
public:
    static constexpr qint64 IdTokenLifetimeSeconds = 60 * 60;
    static constexpr int kMaxWrongPasswords = 5;
    static constexpr qint64 WrongPasswordWindowSeconds = 15 * 60;
    static constexpr qint64 LockSeconds = 15 * 60;
    static constexpr qint64 RecentSignInSeconds = 5 * 60;
    static constexpr qint64 ResetCodeLifetimeSeconds = 60 * 60;

    explicit AuthAccounts(std::shared_ptr<SqliteDatabase> database, NowFunction clock = {});
    ~AuthAccounts();

    // Administration. createAccount returns the new uid.
    QString createAccount(const QString &email, const QString &password);
    void setDisabled(const QString &uid, bool disabled);
    void deleteAccount(const QString &uid);
    void linkPhone(const QString &uid, const QString &phoneNumber);
    // Sets a new password with the code of a reset e-mail; ends the account's sessions. With an
    // e-mail address, only a code sent to that address is taken.
    void confirmPasswordReset(const QString &code, const QString &newPassword, const QString &email = {});

    // What a client asks.
    auth::TokenGrant signIn(const QString &email, const QString &password);
    // The same in two steps, so that the password can be checked away from this object's thread
    // (PasswordHasher::verify against `record`): the account an address signs in to, refused
    // when unknown, disabled or locked; then the session, once the password was checked, under
    // `refreshToken` (from newToken(), which may be drawn meanwhile).
    struct PasswordCheck
    {
        QString uid;
        QByteArray record;
    };
    PasswordCheck beginSignIn(const QString &email);
    auth::TokenGrant completeSignIn(const PasswordCheck &check, bool passwordMatches, const QString &refreshToken);
    // A new random token. The first of a process also sets up the random generator.
    static QString newToken();
    auth::TokenGrant refresh(const QString &refreshToken);
    auth::User lookup(const QString &idToken);
    // Posts a one-time reset code to the outbox.
    void sendPasswordReset(const QString &email);
    auth::User unlinkProvider(const QString &idToken, const QString &providerId);
    void deleteSignedInAccount(const QString &idToken);
    // Throws "requires-recent-login" when the token's sign-in is too old for deleteSignedInAccount.
    void checkRecentSignIn(const QString &idToken);

    QString file() const;
    const std::shared_ptr<SqliteDatabase> &database() const { return m_database; }

private:
    struct TokenSession
    {
        qint64 sessionId = 0;
        QString uid;
        qint64 signedInAtMillis = 0;
    };
    struct AccountRow
    {
        QString uid;
        QByteArray passwordRecord;
        bool disabled = false;
        qint64 lockedUntilMillis = 0;
    };

    qint64 nowMillis() const;
    std::optional<AccountRow> accountByEmail(const QString &email);
    auth::User user(const QString &uid);
    void requireAccount(const QString &uid);
    // The session an unexpired ID token belongs to; its account must be enabled.
    TokenSession sessionOf(const QString &idToken);
    void requireRecentSignIn(const TokenSession &session) const;
    void recordWrongPassword(const QString &uid);
    auth::TokenGrant issueIdToken(qint64 sessionId, const QString &uid, const QString &refreshToken);

    std::shared_ptr<SqliteDatabase> m_database;
    std::unique_ptr<Outbox> m_outbox;
    NowFunction m_clock;
};

} // namespace embedded

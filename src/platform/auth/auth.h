#pragma once

#include "platform/auth/token_grant.h"
#include "platform/auth/user.h"
#include "platform/clock.h"

#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <map>
#include <memory>
#include <optional>

namespace auth {

class AuthBackend;
class CredentialStore;

// The authentication client of the application: the signed-in account, its tokens and the
// session kept between runs in a credential store. Every call completes on the event loop
// and fails with AuthError.
class Auth : public QObject
{
    Q_OBJECT
public:
    Auth(std::shared_ptr<AuthBackend> backend, std::shared_ptr<CredentialStore> store, NowFunction clock = {},
         QObject *parent = nullptr);
    ~Auth() override;

    // The client of the application's default app; set once at start-up.
    static Auth &instance();
    static void setDefault(std::shared_ptr<Auth> auth);
    static bool hasDefault();

    std::optional<User> currentUser() const;

    // The current state first (after a running restoreSession()), then one delivery on each
    // sign-in, sign-out and token refresh.
    Stream<std::optional<User>> idTokenChanges();

    // Signs the stored account in again; a stored session that can no longer be refreshed is
    // dropped. Never fails: anything that goes wrong leaves the client signed out.
    QCoro::Task<void> restoreSession();

    // A sign-in whose session could not be kept ("keychain-error") is held for a minute: the same
    // address and password given again, typically after useSessionOnlyStore(), take it up
    // without asking the backend (and hashing the password) a second time.
    QCoro::Task<User> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<void> sendPasswordResetEmail(QString email);
    // Signs out at once; fails with "keychain-error" when the stored session could not be removed.
    QCoro::Task<void> signOut();
    QCoro::Task<QString> idToken(bool forceRefresh = false);
    QCoro::Task<User> unlinkProvider(QString providerId);
    // Needs a recent sign-in ("requires-recent-login"); signs out when done.
    QCoro::Task<void> deleteCurrentUser();
    // Fails with "requires-recent-login" when deleteCurrentUser() would.
    QCoro::Task<void> checkRecentSignIn();

    // Keeps sessions in memory only for the rest of the run (the desktop host's answer to a
    // credential storage that fails).
    void useSessionOnlyStore();

Q_SIGNALS:
    // Internal: a token refresh has ended, successfully or not.
    void refreshSettled();

private:
    struct Session
    {
        User user;
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt;
    };
    // A sign-in the store refused; the password is kept only as a keyed digest.
    struct UnsavedSignIn
    {
        QString email;
        QByteArray passwordDigest;
        User user;
        TokenGrant grant;
        QDateTime until;
    };
    struct Listener
    {
        Stream<std::optional<User>>::OnData onData;
        bool primed = false;
    };

    QString storeKey() const;
    QByteArray passwordDigest(const QString &password) const;
    QCoro::Task<void> persist(QString uid, QString refreshToken);
    QCoro::Task<void> forgetStored();
    void startSession(const User &user, const TokenGrant &grant);
    void dropSession();
    QCoro::Task<void> restoreStored();
    void notifyChange();
    void deliver(quint64 listenerId);
    void requireSession() const;

    std::shared_ptr<AuthBackend> m_backend;
    std::shared_ptr<CredentialStore> m_store;
    NowFunction m_clock;
    std::optional<Session> m_session;
    std::optional<UnsavedSignIn> m_unsaved;
    QByteArray m_digestKey;
    quint64 m_sessionSerial = 0; // changes on each sign-in and sign-out
    quint64 m_tokenSerial = 0; // changes on each refresh
    bool m_refreshing = false;
    bool m_restoring = false;
    std::map<quint64, Listener> m_listeners;
    quint64 m_nextListenerId = 1;
};

} // namespace auth

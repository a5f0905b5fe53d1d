#pragma once

#include "models/user_model.h"
#include "platform/auth/user.h"
#include "platform/cloud/database.h"
#include "platform/storage/storage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace auth {
class Auth;
}
namespace http {
class HttpClient;
}

// The signed-in account: sign-in, sign-out, reset e-mails, the profile and the deletion of
// the account with its data. The service must outlive the tasks it returns, except those of
// signOut() and deleteAccount(), which need nothing of it once started.
class AuthService
{
public:
    static constexpr std::chrono::milliseconds kDirectReadLimit{8000};
    static constexpr std::chrono::milliseconds kWebReadLimit{10000};

    // Receives each diagnostic line of the profile loader; standard output unless replaced.
    using LogSink = std::function<void(const QString &line)>;

    // Told of each sign-in as it starts, which is before the password check (a few hundred
    // milliseconds on the embedded backend), and as it ends: with no code when it succeeded,
    // else with the code of its AuthError ("unknown" for any other failure).
    enum class SignInStage { Started, Ended };
    using SignInWatcher = std::function<void(SignInStage stage, const std::optional<QString> &failureCode)>;

    // The default app's authentication client, database and storage, and the web interface
    // of the deployment's database.
    AuthService();
    // webBase: the database's web endpoint without a final slash ("https://host").
    AuthService(auth::Auth &auth, cloud::Database database, storage::Storage storage,
                std::shared_ptr<http::HttpClient> http, QString webBase, QString projectId);

    // Failures are the authentication client's AuthError, unchanged.
    QCoro::Task<auth::User> signInWithEmail(QString email, QString password);
    // Signs out, then forgets the cached client profiles.
    QCoro::Task<void> signOut();
    QCoro::Task<void> sendPasswordResetEmail(QString email);

    // The profile of users/{uid}: read from the database, else over its web interface.
    // Never fails: what cannot be loaded gives nothing. Prints its diagnostic lines.
    QCoro::Task<std::optional<UserModel>> getUserModel(QString uid);

    // Deletes the signed-in account's data, then the account. Fails with "Non connecté" when
    // no account is signed in, and with "requires-recent-login" before deleting anything when
    // the sign-in is too old for the last step.
    QCoro::Task<void> deleteAccount();

    // The profile load refreshes the ID token, which the client reports as a token change;
    // a watcher that loads the profile on every change would then load it again, without end.
    // A watcher of the ID-token changes calls this on each delivery: true means that the
    // delivery reports only a refresh made by a profile load of this service for the same
    // account, and must not start another load. Each such refresh is answered true once;
    // a delivery of another account or of none forgets them all.
    bool takeOwnRefresh(const std::optional<auth::User> &delivered);

    // Tests shorten the time limits of the database read and of the web read.
    void setTimeLimits(std::chrono::milliseconds directRead, std::chrono::milliseconds webRead);
    void setLogSink(LogSink sink);
    // One watcher at a time; an empty one stops the reports.
    void setSignInWatcher(SignInWatcher watcher);

private:
    QCoro::Task<std::optional<UserModel>> getUserModelViaRest(QString uid);
    // A forced refresh of the current account's ID token, counted for takeOwnRefresh.
    QCoro::Task<QString> refreshOwnToken();
    // Never prints the secret, should a failure text or a reply body carry it.
    void log(QString line, const QString &secret = {}) const;

    auth::Auth *m_auth;
    cloud::Database m_database;
    storage::Storage m_storage;
    std::shared_ptr<http::HttpClient> m_http;
    QString m_webBase;
    QString m_projectId;
    std::chrono::milliseconds m_directReadLimit = kDirectReadLimit;
    std::chrono::milliseconds m_webReadLimit = kWebReadLimit;
    LogSink m_logSink;
    SignInWatcher m_signInWatcher;
    QString m_ownRefreshUid;
    int m_ownRefreshes = 0;
};

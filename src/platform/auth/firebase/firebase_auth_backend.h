#pragma once

#include "platform/auth/auth_backend.h"
#include "platform/clock.h"

#include <QJsonObject>
#include <memory>

class QNetworkAccessManager;

namespace settings {
class DeploymentSettings;
}

namespace firebase {

struct RestReply;

// Firebase Authentication over its REST protocol (Identity Toolkit and Secure Token).
// Must be created and used on the user-interface thread.
class FirebaseAuthBackend : public auth::AuthBackend
{
public:
    struct Endpoints
    {
        QString authBase; // "https://identitytoolkit.googleapis.com", no final slash
        QString secureTokenBase; // "https://securetoken.googleapis.com"
        QString apiKey;
        QString projectId;
    };

    // The sign-in that sensitive operations need is at most this old.
    static constexpr qint64 RecentSignInSeconds = 5 * 60;

    explicit FirebaseAuthBackend(Endpoints endpoints, NowFunction clock = {});
    static std::shared_ptr<FirebaseAuthBackend> fromSettings(const settings::DeploymentSettings &settings);
    ~FirebaseAuthBackend() override;

    QString projectKey() const override;
    QCoro::Task<auth::TokenGrant> signInWithPassword(QString email, QString password) override;
    QCoro::Task<auth::TokenGrant> refresh(QString refreshToken) override;
    QCoro::Task<auth::User> lookup(QString idToken) override;
    QCoro::Task<void> sendPasswordResetEmail(QString email) override;
    QCoro::Task<auth::User> unlinkProvider(QString idToken, QString providerId) override;
    QCoro::Task<void> deleteAccount(QString idToken) override;
    QCoro::Task<void> checkRecentSignIn(QString idToken) override;

private:
    // POST {authBase}/v1/accounts:{method}; the answer's JSON object or an AuthError.
    QCoro::Task<QJsonObject> callAccounts(QString method, QJsonObject body);
    QCoro::Task<QJsonObject> answerOf(QCoro::Task<RestReply> exchange);

    Endpoints m_endpoints;
    NowFunction m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace firebase

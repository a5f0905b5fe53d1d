/*
 * Carries out the account operations as HTTP POSTs and turns the JSON answers into grants and
 * users; failures leave the awaited task as AuthError. Most calls run through callAccounts, which
 * builds the request, starts the exchange and hands it to answerOf for checking; refresh posts a
 * form to the token service and joins the same path at answerOf. checkRecentSignIn sends nothing
 * and compares a time in the token with the clock. No session is kept here, so callers pass the
 * token in with each call that needs one.
 */
#include "platform/auth/firebase/firebase_auth_backend.h"

#include "platform/auth/firebase/auth_rest_error.h"
#include "platform/auth/firebase/rest_exchange.h"

#include "platform/auth/auth_error.h"
#include "platform/settings/deployment_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace firebase {

namespace {

// For answers that arrive with status 200 but lack what the caller needs; authErrorOf covers the
// exchanges that failed.
auth::AuthError malformedAnswer()
{
    return auth::AuthError(QStringLiteral("internal-error"),
                           QStringLiteral("The authentication service sent an unexpected answer"));
}

// The claims of a token the service issued; its signature is the service's business.
QJsonObject tokenClaims(const QString &idToken)
{
    // A token is header.payload.signature, so the claims are the middle part. Any other shape
    // gives an empty object, which checkRecentSignIn then refuses for want of a sign-in time.
    const QList<QStringView> parts = QStringView(idToken).split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

// Only the address is trimmed: spaces around a password may belong to it.
QJsonObject signInBody(const QString &email, const QString &password)
{
    return QJsonObject{{QStringLiteral("email"), email.trimmed()},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("returnSecureToken"), true}};
}

QJsonObject resetBody(const QString &email)
{
    return QJsonObject{{QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")},
                       {QStringLiteral("email"), email.trimmed()}};
}

QJsonObject tokenBody(const QString &idToken)
{
    return QJsonObject{{QStringLiteral("idToken"), idToken}};
}

QJsonObject unlinkBody(const QString &idToken, const QString &providerId)
{
    return QJsonObject{{QStringLiteral("idToken"), idToken},
                       {QStringLiteral("deleteProvider"), QJsonArray{providerId}}};
}

QNetworkRequest requestTo(const QString &address, const QString &apiKey, const QString &contentType)
{
    QUrl url(address);
    // Replaces the whole query, so a query already in the address would be lost.
    url.setQuery(QUrlQuery{{QStringLiteral("key"), apiKey}});
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

QByteArray refreshForm(const QString &refreshToken)
{
    // The token must be encoded because '&' or '+' has a meaning of its own in a form; a '+' is
    // sent as %2B.
    return QByteArrayLiteral("grant_type=refresh_token&refresh_token=") + QUrl::toPercentEncoding(refreshToken);
}

// Reads any whole number, milliseconds too. A missing field or text that is no number gives 0,
// which userOf and checkRecentSignIn take as "not given".
qint64 seconds(const QJsonValue &value)
{
    // The services send numbers as JSON strings ("3600").
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

auth::User userOf(const QJsonObject &account)
{
    auth::User user;
    user.uid = account.value(QStringLiteral("localId")).toString();
    user.email = account.value(QStringLiteral("email")).toString();
    for (const QJsonValue &info : account.value(QStringLiteral("providerUserInfo")).toArray()) {
        const QString providerId = info.toObject().value(QStringLiteral("providerId")).toString();
        // Keeps each provider once, in the order the service lists them.
        if (!providerId.isEmpty() && !user.providerIds.contains(providerId))
            user.providerIds.append(providerId);
    }
    // Unlike the token's "auth_time", this value is in milliseconds. Without it lastSignInTime
    // stays unset.
    const qint64 lastLoginAt = seconds(account.value(QStringLiteral("lastLoginAt")));
    if (lastLoginAt > 0)
        user.lastSignInTime = QDateTime::fromMSecsSinceEpoch(lastLoginAt, Qt::UTC);
    return user;
}

} // namespace

// An empty clock means the real one; a clock passed in decides what checkRecentSignIn counts as
// now.
FirebaseAuthBackend::FirebaseAuthBackend(Endpoints endpoints, NowFunction clock)
    : m_endpoints(std::move(endpoints)), m_clock(clock ? std::move(clock) : NowFunction(&Clock::now)),
      m_network(std::make_unique<QNetworkAccessManager>())
{}

std::shared_ptr<FirebaseAuthBackend> FirebaseAuthBackend::fromSettings(const settings::DeploymentSettings &settings)
{
    return std::make_shared<FirebaseAuthBackend>(Endpoints{settings.authBase(), settings.secureTokenBase(),
                                                           settings.firebase().apiKey, settings.firebase().projectId});
}

// Defined here, where QNetworkAccessManager is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
FirebaseAuthBackend::~FirebaseAuthBackend() = default;

QString FirebaseAuthBackend::projectKey() const
{
    return QStringLiteral("firebase:") + m_endpoints.projectId;
}

QCoro::Task<QJsonObject> FirebaseAuthBackend::answerOf(QCoro::Task<RestReply> exchange)
{
    const RestReply reply = co_await std::move(exchange);
    // Only 200 counts as success. exchange does not follow redirects, so a 3xx answer ends as an
    // error too.
    if (!reply.reached || reply.status != 200)
        throw authErrorOf(reply);
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    if (!document.isObject())
        throw malformedAnswer();
    co_return document.object();
}

// The parameters are taken by value because the coroutine outlives the call expression; references
// could dangle once it suspends.
QCoro::Task<QJsonObject> FirebaseAuthBackend::callAccounts(QString method, QJsonObject body)
{
    const QNetworkRequest request = requestTo(m_endpoints.authBase + QStringLiteral("/v1/accounts:") + method,
                                              m_endpoints.apiKey, QStringLiteral("application/json"));
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    auto reply = exchange(*m_network, request, "POST", payload);
    const QJsonObject answer = co_await answerOf(std::move(reply));
    co_return answer;
}

QCoro::Task<auth::TokenGrant> FirebaseAuthBackend::signInWithPassword(QString email, QString password)
{
    const QJsonObject answer = co_await callAccounts(QStringLiteral("signInWithPassword"), signInBody(email, password));
    auth::TokenGrant grant;
    grant.uid = answer.value(QStringLiteral("localId")).toString();
    grant.idToken = answer.value(QStringLiteral("idToken")).toString();
    grant.refreshToken = answer.value(QStringLiteral("refreshToken")).toString();
    grant.expiresInSeconds = seconds(answer.value(QStringLiteral("expiresIn")));
    // The expiry is not among the required fields: when the answer lacks it, the grant carries 0
    // seconds.
    if (grant.uid.isEmpty() || grant.idToken.isEmpty() || grant.refreshToken.isEmpty())
        throw malformedAnswer();
    co_return grant;
}

// The token service names its fields differently from sign-in ("user_id" for "localId", "id_token"
// for "idToken"), hence the separate reading. The grant holds the refresh token from the answer,
// not the one sent.
QCoro::Task<auth::TokenGrant> FirebaseAuthBackend::refresh(QString refreshToken)
{
    const QNetworkRequest request = requestTo(m_endpoints.secureTokenBase + QStringLiteral("/v1/token"),
                                              m_endpoints.apiKey, QStringLiteral("application/x-www-form-urlencoded"));
    const QJsonObject answer = co_await answerOf(exchange(*m_network, request, "POST", refreshForm(refreshToken)));

    auth::TokenGrant grant;
    grant.uid = answer.value(QStringLiteral("user_id")).toString();
    grant.idToken = answer.value(QStringLiteral("id_token")).toString();
    grant.refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    grant.expiresInSeconds = seconds(answer.value(QStringLiteral("expires_in")));
    if (grant.uid.isEmpty() || grant.idToken.isEmpty() || grant.refreshToken.isEmpty())
        throw malformedAnswer();
    co_return grant;
}

QCoro::Task<auth::User> FirebaseAuthBackend::lookup(QString idToken)
{
    const QJsonObject answer = co_await callAccounts(QStringLiteral("lookup"), tokenBody(idToken));
    const QJsonArray users = answer.value(QStringLiteral("users")).toArray();
    // An empty list means the account is missing, while an entry without an id below means the
    // answer itself is unusable.
    if (users.isEmpty())
        throw auth::AuthError(QStringLiteral("user-not-found"), QStringLiteral("There is no account for this token"));
    const auth::User user = userOf(users.first().toObject());
    if (user.uid.isEmpty())
        throw malformedAnswer();
    co_return user;
}

QCoro::Task<void> FirebaseAuthBackend::sendPasswordResetEmail(QString email)
{
    // The answer's content is not needed, but awaiting it lets a refusal by the service reach the
    // caller.
    co_await callAccounts(QStringLiteral("sendOobCode"), resetBody(email));
}

QCoro::Task<auth::User> FirebaseAuthBackend::unlinkProvider(QString idToken, QString providerId)
{
    // As the client libraries do, a provider the account lacks is refused before the service is asked.
    const auth::User before = co_await lookup(idToken);
    if (!before.providerIds.contains(providerId))
        throw auth::AuthError(QStringLiteral("no-such-provider"),
                              QStringLiteral("The account is not linked to %1").arg(providerId));
    // Runs after a suspension and still uses this object, so the backend must outlive the task.
    co_await callAccounts(QStringLiteral("update"), unlinkBody(idToken, providerId));
    // Asks again so that the returned user is the service's state after the change. If this last
    // lookup fails, the caller gets an error although the provider is already unlinked.
    const auth::User after = co_await lookup(idToken);
    co_return after;
}

QCoro::Task<void> FirebaseAuthBackend::deleteAccount(QString idToken)
{
    co_await callAccounts(QStringLiteral("delete"), tokenBody(idToken));
}

QCoro::Task<void> FirebaseAuthBackend::checkRecentSignIn(QString idToken)
{
    // The service keeps the sign-in time in the token ("auth_time", seconds) and refuses
    // sensitive operations past the same limit.
    const qint64 signedInAt = seconds(tokenClaims(idToken).value(QStringLiteral("auth_time")));
    // Covers a token that cannot be read as well as one without the claim, since both come out as
    // 0.
    if (signedInAt <= 0)
        throw auth::AuthError(QStringLiteral("invalid-user-token"),
                              QStringLiteral("The ID token carries no sign-in time"));
    const qint64 age = m_clock().toSecsSinceEpoch() - signedInAt;
    // The limit itself still passes: signed in at second 1000, an age of 300 at 1300 is accepted
    // and 301 at 1301 is refused.
    if (age > RecentSignInSeconds)
        throw auth::AuthError(QStringLiteral("requires-recent-login"),
                              QStringLiteral("This operation needs a recent sign-in"));
    // With nothing awaited, this statement is what makes the function a coroutine, so the errors
    // above travel in the task.
    co_return;
}

} // namespace firebase

/*
 * Turns a failed exchange into one AuthError, returned and not thrown: a stable code for the
 * program plus a text that says what went wrong. The cases go from the most certain to the least:
 * service not reached, message known to the table, status 429, and last "internal-error".
 */
#include "platform/auth/firebase/auth_rest_error.h"

#include "platform/auth/firebase/rest_exchange.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace firebase {

namespace {

// Several service messages may share one client code. Lookup is exact and case-sensitive, so a
// message without a row here falls through to the status checks.
const QHash<QString, QString> &codesByMessage()
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-credential")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_PASSWORD"), QStringLiteral("missing-password")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("user-token-expired")},
        {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("MISSING_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("USER_MISMATCH"), QStringLiteral("user-mismatch")},
        {QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("quota-exceeded")},
        {QStringLiteral("OPERATION_NOT_ALLOWED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("PASSWORD_LOGIN_DISABLED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("INVALID_API_KEY"), QStringLiteral("invalid-api-key")},
        {QStringLiteral("API_KEY_INVALID"), QStringLiteral("invalid-api-key")},
    };
    return codes;
}

} // namespace

auth::AuthError authErrorOf(const RestReply &reply)
{
    if (!reply.reached)
        return auth::AuthError(QStringLiteral("network-request-failed"), reply.failure);

    // A body that is not JSON, or has no "error" object, yields empty values down the chain and
    // ends as an empty message.
    const QJsonObject error = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    // "WEAK_PASSWORD : Password should be at least 6 characters": the code, then a sentence.
    const QString key = message.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    // The cut at the colon matters when no space precedes it: "INVALID_EMAIL: text" gives
    // "INVALID_EMAIL:" and then "INVALID_EMAIL".
    const auto found = codesByMessage().constFind(key);
    if (found != codesByMessage().constEnd())
        return auth::AuthError(*found, message);
    // Asked after the table, so that a known message such as QUOTA_EXCEEDED keeps its own code
    // even with status 429.
    if (reply.status == 429)
        return auth::AuthError(QStringLiteral("too-many-requests"), message);
    // With no message the status stands in for it, for example "HTTP 503".
    return auth::AuthError(QStringLiteral("internal-error"),
                           message.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : message);
}

} // namespace firebase

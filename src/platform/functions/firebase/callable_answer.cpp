/*
 * Turns the reply of a callable function into its result map or throws a FunctionError. The checks
 * run in a fixed order: no connection, an error object in the body, the HTTP status, then the
 * shape of the body. An error the function describes itself therefore wins over the status it came
 * with. A map is returned only once every check has passed.
 */
#include "platform/functions/firebase/callable_answer.h"

#include "platform/auth/firebase/rest_exchange.h"
#include "platform/functions/function_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace firebase {

namespace {

using functions::FunctionError;

const QStringList &knownCodes()
{
    static const QStringList codes = {
        QStringLiteral("cancelled"),
        QStringLiteral("unknown"),
        QStringLiteral("invalid-argument"),
        QStringLiteral("deadline-exceeded"),
        QStringLiteral("not-found"),
        QStringLiteral("already-exists"),
        QStringLiteral("permission-denied"),
        QStringLiteral("resource-exhausted"),
        QStringLiteral("failed-precondition"),
        QStringLiteral("aborted"),
        QStringLiteral("out-of-range"),
        QStringLiteral("unimplemented"),
        QStringLiteral("internal"),
        QStringLiteral("unavailable"),
        QStringLiteral("data-loss"),
        QStringLiteral("unauthenticated"),
    };
    return codes;
}

// Used only when the body holds no error object. A status outside the list, such as 500 or 302,
// becomes "internal".
QString codeOfStatus(int status)
{
    switch (status) {
    case 400: return QStringLiteral("invalid-argument");
    case 401: return QStringLiteral("unauthenticated");
    case 403: return QStringLiteral("permission-denied");
    case 404: return QStringLiteral("not-found");
    case 409: return QStringLiteral("aborted");
    case 429: return QStringLiteral("resource-exhausted");
    case 499: return QStringLiteral("cancelled");
    case 501: return QStringLiteral("unimplemented");
    case 503: return QStringLiteral("unavailable");
    case 504: return QStringLiteral("deadline-exceeded");
    default: return QStringLiteral("internal");
    }
}

} // namespace

QVariantMap callableResultOf(const RestReply &reply)
{
    if (!reply.reached)
        throw FunctionError(QStringLiteral("unavailable"), reply.failure);

    QJsonParseError parseError;
    // A body that is not JSON gives a null document and so an empty object. The error lookup then
    // finds nothing and the HTTP status decides: an HTML page sent with 503 becomes "unavailable".
    // The parse error itself matters only for a 200.
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    const QJsonObject answer = document.object();
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonObject details = error.toObject();
        // "RESOURCE_EXHAUSTED" becomes "resource-exhausted". A missing status gives an empty text,
        // which the list lacks, so it ends as "internal" like an unknown one.
        QString code =
            details.value(QStringLiteral("status")).toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        if (!knownCodes().contains(code))
            code = QStringLiteral("internal");
        throw FunctionError(code, details.value(QStringLiteral("message")).toString());
    }
    if (reply.status != 200)
        throw FunctionError(codeOfStatus(reply.status), QStringLiteral("HTTP %1").arg(reply.status));
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || !answer.contains(QStringLiteral("result")))
        throw FunctionError(QStringLiteral("internal"),
                            QStringLiteral("The function sent an answer that is not a callable result"));

    const QJsonValue result = answer.value(QStringLiteral("result"));
    // A function that returns nothing answers with a null result. That counts as success with an
    // empty map, while a list, number or text is refused below.
    if (result.isNull() || result.isUndefined())
        return {};
    if (!result.isObject())
        throw FunctionError(QStringLiteral("internal"), QStringLiteral("The function's result is not a map"));
    return result.toObject().toVariantMap();
}

} // namespace firebase

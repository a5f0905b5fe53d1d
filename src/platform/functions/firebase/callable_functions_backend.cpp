/*
 * Calls a cloud function by posting its arguments as JSON to an address made of the base and the
 * function's name. One call checks the name, waits for the ID token if there is a source for it,
 * sends the request, and leaves the reading of the reply to callableResultOf(). Failures reach the
 * caller when it awaits the task.
 */
#include "platform/functions/firebase/callable_functions_backend.h"

#include "platform/functions/firebase/callable_answer.h"

#include "platform/auth/firebase/rest_exchange.h"
#include "platform/functions/function_error.h"
#include "platform/settings/deployment_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace firebase {

namespace {

QByteArray requestBody(const QVariantMap &data)
{
    const QJsonObject body{{QStringLiteral("data"), QJsonObject::fromVariantMap(data)}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Accepts ASCII letters, digits, "-" and "_" only. The limit of 128 is needed because
// isLetterOrNumber() also accepts letters such as "é". Slashes, dots and "?" fail, and so does an
// empty name.
bool isFunctionName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

} // namespace

CallableFunctionsBackend::CallableFunctionsBackend(QString base, TokenSource idToken)
    : m_base(std::move(base)), m_idToken(std::move(idToken)), m_network(std::make_unique<QNetworkAccessManager>())
{}

std::shared_ptr<CallableFunctionsBackend>
CallableFunctionsBackend::fromSettings(const settings::DeploymentSettings &settings, TokenSource idToken)
{
    return std::make_shared<CallableFunctionsBackend>(settings.functionsBase(), std::move(idToken));
}

CallableFunctionsBackend::~CallableFunctionsBackend() = default;

QCoro::Task<QVariantMap> CallableFunctionsBackend::call(QString name, QVariantMap data)
{
    // The name becomes a path segment of the address: nothing may climb out of it.
    if (!isFunctionName(name))
        throw functions::FunctionError(QStringLiteral("not-found"),
                                       QStringLiteral("No function named \"%1\"").arg(name));
    QNetworkRequest request{QUrl(m_base + QLatin1Char('/') + name)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A default-constructed source is empty and calling it would throw, hence the test. The token
    // is asked for at each call, so a change of account takes effect with the next one.
    if (m_idToken) {
        const QString token = co_await m_idToken();
        // Without a token the header is left out altogether, and the function sees an
        // unauthenticated call.
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    const RestReply reply = co_await exchange(*m_network, request, "POST", requestBody(data));
    co_return callableResultOf(reply);
}

} // namespace firebase

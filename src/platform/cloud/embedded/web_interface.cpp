/*
 * Answers a GET for a stored document in process, as an HTTP reply built from the document
 * backend. The address is first matched against the base and split into segments, then the bearer
 * token is turned into an account, and the document is read only if its path is that account's own
 * profile. Each check ends the request with its own status and a JSON error body, so their order
 * decides which error a caller sees when several apply.
 */
#include "platform/cloud/embedded/web_interface.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"
#include "platform/cloud/rest_json.h"
#include "platform/json/json_writer.h"

namespace embedded {

namespace {

// Builds the JSON body {"error": {"code", "message", "status"}} and repeats the numeric status as
// the reply's own, so that the two cannot differ.
http::HttpReply errorReply(int status, const char *statusName, const QString &message)
{
    using json::JsonValue;
    const JsonValue error =
        JsonValue::object({{QStringLiteral("code"), JsonValue::number(QString::number(status))},
                           {QStringLiteral("message"), JsonValue::string(message)},
                           {QStringLiteral("status"), JsonValue::string(QLatin1String(statusName))}});
    http::HttpReply reply;
    reply.status = status;
    reply.body = QString::fromUtf8(json::writeJson(JsonValue::object({{QStringLiteral("error"), error}})));
    return reply;
}

// Split before decoding, so that an encoded slash stays inside its segment.
QStringList decodedSegments(const QString &encodedPath)
{
    QStringList segments;
    // For example "users/a%2Fb" gives the two segments "users" and "a/b"; decoded before the split
    // it would give three. Empty parts are kept, so positions stay comparable with the prefix.
    for (const QString &segment : encodedPath.split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return segments;
}

} // namespace

WebInterface::WebInterface(std::shared_ptr<cloud::Backend> documents, std::shared_ptr<AuthAccounts> accounts,
                           QString base, QString projectId)
    : m_documents(std::move(documents)), m_accounts(std::move(accounts)), m_base(base),
      m_projectId(std::move(projectId))
{}

QStringList WebInterface::documentSegments(const QUrl &url) const
{
    // QUrl::port() is -1 when the address names no port, so an address that spells out its
    // scheme's default port does not match a base that leaves it out.
    if (url.scheme() != m_base.scheme() || url.host() != m_base.host() || url.port() != m_base.port())
        return {};
    // The project identifier may be empty (an embedded deployment has none): an empty segment then.
    const QStringList prefix = decodedSegments(m_base.path(QUrl::FullyEncoded) + QStringLiteral("/v1/projects/")
                                               + QString::fromLatin1(QUrl::toPercentEncoding(m_projectId))
                                               + QStringLiteral("/databases/(default)/documents"));
    const QStringList segments = decodedSegments(url.path(QUrl::FullyEncoded));
    // An address that stops at ".../documents" has as many segments as the prefix and names no
    // document, so it counts as no match. Comparing decoded segments lets differently escaped
    // spellings of the same prefix match.
    if (segments.size() <= prefix.size() || segments.mid(0, prefix.size()) != prefix)
        return {};
    const QStringList rest = segments.mid(prefix.size());
    // An encoded slash inside one segment must not reach another document.
    for (const QString &segment : rest) {
        if (segment.contains(QLatin1Char('/')))
            return {};
    }
    return rest;
}

std::optional<QString> WebInterface::signedInAccount(const http::HttpHeaders &headers) const
{
    static const QByteArray scheme("Bearer ");
    for (const auto &[name, value] : headers) {
        // The first Authorization header decides: if it has another scheme, an empty token or a
        // rejected one, later headers are not looked at. The header's name is matched in any case,
        // "Bearer " only as written.
        if (name.compare("Authorization", Qt::CaseInsensitive) != 0)
            continue;
        if (!value.startsWith(scheme) || value.size() == scheme.size())
            return std::nullopt;
        // Only an AuthError means "not signed in". Other exceptions pass through to get(), which
        // answers them with 500 instead of 401.
        try {
            return m_accounts->lookup(QString::fromUtf8(value.mid(scheme.size()))).uid;
        } catch (const auth::AuthError &) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QCoro::Task<http::HttpReply> WebInterface::get(QUrl url, http::HttpHeaders headers, std::chrono::milliseconds)
{
    // Copies: the interface may be gone when the read completes.
    const auto documents = m_documents;
    const QString projectId = m_projectId;

    // The members are used only up to here and in the sign-in below, both before the first
    // co_await; after it, only the local copies may be touched.
    const QStringList segments = documentSegments(url);
    if (segments.isEmpty())
        co_return errorReply(404, "NOT_FOUND", QStringLiteral("No such address"));

    std::optional<QString> account;
    QString failure;
    try {
        account = signedInAccount(headers);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_return errorReply(500, "INTERNAL", failure);
    if (!account)
        co_return errorReply(
            401, "UNAUTHENTICATED",
            QStringLiteral("Request had invalid authentication credentials. Expected a valid ID token."));

    const QString path = segments.join(QLatin1Char('/'));
    if (!cloud::isDocumentPath(path))
        co_return errorReply(400, "INVALID_ARGUMENT",
                             QStringLiteral("Invalid document path: %1").arg(cloud::quoted(path)));
    // What the rules of this data let an account read here: its own profile, nothing else.
    if (segments != QStringList{QStringLiteral("users"), *account})
        co_return errorReply(403, "PERMISSION_DENIED", QStringLiteral("Missing or insufficient permissions."));

    std::optional<cloud::DocumentData> document;
    try {
        document = co_await documents->getDocument(path);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_return errorReply(500, "INTERNAL", failure);
    if (!document)
        co_return errorReply(
            404, "NOT_FOUND",
            QStringLiteral("Document \"%1\" not found.").arg(cloud::rest_json::fullName(projectId, path)));

    http::HttpReply reply;
    reply.status = 200;
    reply.body = QString::fromUtf8(json::writeJson(
        cloud::rest_json::encodeDocument(*document, cloud::rest_json::fullName(projectId, path), projectId)));
    co_return reply;
}

} // namespace embedded

#include "platform/cloud/embedded/web_interface.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/backend.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace embedded {

namespace {

QString databaseRoot(const QString &projectId)
{
    return QStringLiteral("projects/%1/databases/(default)/documents").arg(projectId);
}

QJsonObject typed(const char *member, const QJsonValue &value)
{
    QJsonObject object;
    object.insert(QLatin1String(member), value);
    return object;
}

QJsonValue encodeDouble(double value)
{
    // JSON has no spelling for these; the web interface writes them as texts.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return value;
}

QJsonObject encodeFields(const cloud::ValueMap &fields, const QString &projectId);

QJsonObject encodeValue(const cloud::Value &value, const QString &projectId)
{
    using Type = cloud::Value::Type;
    switch (value.type()) {
    case Type::Null: return typed("nullValue", QJsonValue::Null);
    case Type::Boolean: return typed("booleanValue", value.toBool());
    case Type::Integer: return typed("integerValue", QString::number(value.toInteger()));
    case Type::Double: return typed("doubleValue", encodeDouble(value.toDouble()));
    case Type::Timestamp: return typed("timestampValue", value.toTimestamp().toRfc3339());
    case Type::String: return typed("stringValue", value.toString());
    case Type::Bytes: return typed("bytesValue", QString::fromLatin1(value.toBytes().toBase64()));
    case Type::Reference: return typed("referenceValue", databaseRoot(projectId) + QLatin1Char('/') + value.toString());
    case Type::GeoPoint: {
        QJsonObject point;
        point.insert(QStringLiteral("latitude"), value.toGeoPoint().latitude);
        point.insert(QStringLiteral("longitude"), value.toGeoPoint().longitude);
        return typed("geoPointValue", point);
    }
    case Type::Array: {
        QJsonObject array;
        if (!value.toList().isEmpty()) {
            QJsonArray values;
            for (const cloud::Value &element : value.toList())
                values.append(encodeValue(element, projectId));
            array.insert(QStringLiteral("values"), values);
        }
        return typed("arrayValue", array);
    }
    case Type::Map: {
        QJsonObject map;
        if (!value.toMap().isEmpty())
            map.insert(QStringLiteral("fields"), encodeFields(value.toMap(), projectId));
        return typed("mapValue", map);
    }
    case Type::Sentinel: break;
    }
    throw cloud::CloudError(cloud::ErrorCode::Internal, QStringLiteral("A stored value cannot be a write transform"));
}

QJsonObject encodeFields(const cloud::ValueMap &fields, const QString &projectId)
{
    QJsonObject encoded;
    for (const auto &[key, value] : fields)
        encoded.insert(key, encodeValue(value, projectId));
    return encoded;
}

QByteArray encodeDocument(const cloud::DocumentData &document, const QString &projectId)
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), databaseRoot(projectId) + QLatin1Char('/') + document.path);
    // Like the real interface, a document without fields has no "fields" member.
    if (!document.fields.isEmpty())
        json.insert(QStringLiteral("fields"), encodeFields(document.fields, projectId));
    json.insert(QStringLiteral("createTime"), document.createTime.toRfc3339());
    json.insert(QStringLiteral("updateTime"), document.updateTime.toRfc3339());
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

http::HttpReply errorReply(int status, const char *statusName, const QString &message)
{
    QJsonObject error;
    error.insert(QStringLiteral("code"), status);
    error.insert(QStringLiteral("message"), message);
    error.insert(QStringLiteral("status"), QLatin1String(statusName));
    QJsonObject body;
    body.insert(QStringLiteral("error"), error);
    http::HttpReply reply;
    reply.status = status;
    reply.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    return reply;
}

// Split before decoding, so that an encoded slash stays inside its segment.
QStringList decodedSegments(const QString &encodedPath)
{
    QStringList segments;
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
    if (url.scheme() != m_base.scheme() || url.host() != m_base.host() || url.port() != m_base.port())
        return {};
    // The project identifier may be empty (an embedded deployment has none): an empty segment then.
    const QStringList prefix = decodedSegments(m_base.path(QUrl::FullyEncoded) + QStringLiteral("/v1/projects/")
                                               + QString::fromLatin1(QUrl::toPercentEncoding(m_projectId))
                                               + QStringLiteral("/databases/(default)/documents"));
    const QStringList segments = decodedSegments(url.path(QUrl::FullyEncoded));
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

bool WebInterface::authorised(const http::HttpHeaders &headers) const
{
    static const QByteArray scheme("Bearer ");
    for (const auto &[name, value] : headers) {
        if (name.compare("Authorization", Qt::CaseInsensitive) != 0)
            continue;
        if (!value.startsWith(scheme) || value.size() == scheme.size())
            return false;
        try {
            m_accounts->lookup(QString::fromUtf8(value.mid(scheme.size())));
            return true;
        } catch (const auth::AuthError &) {
            return false;
        }
    }
    return false;
}

QCoro::Task<http::HttpReply> WebInterface::get(QUrl url, http::HttpHeaders headers, std::chrono::milliseconds)
{
    // Copies: the interface may be gone when the read completes.
    const auto documents = m_documents;
    const QString projectId = m_projectId;

    const QStringList segments = documentSegments(url);
    if (segments.isEmpty())
        co_return errorReply(404, "NOT_FOUND", QStringLiteral("No such address"));

    bool allowed = false;
    QString failure;
    try {
        allowed = authorised(headers);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_return errorReply(500, "INTERNAL", failure);
    if (!allowed)
        co_return errorReply(
            401, "UNAUTHENTICATED",
            QStringLiteral("Request had invalid authentication credentials. Expected a valid ID token."));

    const QString path = segments.join(QLatin1Char('/'));
    if (!cloud::isDocumentPath(path))
        co_return errorReply(400, "INVALID_ARGUMENT",
                             QStringLiteral("Invalid document path: %1").arg(cloud::quoted(path)));

    std::optional<cloud::DocumentData> document;
    try {
        document = co_await documents->getDocument(path);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_return errorReply(500, "INTERNAL", failure);
    if (!document)
        co_return errorReply(404, "NOT_FOUND",
                             QStringLiteral("Document \"%1/%2\" not found.").arg(databaseRoot(projectId), path));

    http::HttpReply reply;
    reply.status = 200;
    reply.body = QString::fromUtf8(encodeDocument(*document, projectId));
    co_return reply;
}

} // namespace embedded

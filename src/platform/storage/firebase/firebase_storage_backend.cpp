/*
 * Performs the object operations as HTTP calls and turns unsuccessful replies into StorageError.
 * Uploads, lookups and deletions check the path, build a request, let authorized() add the ID
 * token, and send it through exchange() on the shared m_network. Uploads and lookups then build
 * the download address from the token in the returned metadata. removeByUrl() first recovers the
 * object path from such an address and continues as remove(). Tasks use the members after
 * suspending, so the backend must outlive them.
 */
#include "platform/storage/firebase/firebase_storage_backend.h"

#include "platform/storage/object_path_check.h"

#include "platform/auth/firebase/rest_exchange.h"
#include "platform/settings/deployment_settings.h"
#include "platform/storage/storage_error.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace firebase {

namespace {

using storage::StorageError;

// Slashes are encoded as well: "a/b c" becomes "a%2Fb%20c". The result is plain ASCII, so
// fromLatin1 loses nothing.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The service's answer to a call on objectPath, as the client libraries name it.
StorageError storageErrorOf(const RestReply &reply, const QString &objectPath)
{
    // Without an answer there is no status or body to interpret.
    if (!reply.reached)
        return StorageError(QStringLiteral("unknown"), reply.failure);
    // A body that is not JSON, or lacks these fields, gives an empty message rather than a
    // failure.
    const QString message = QJsonDocument::fromJson(reply.body)
                                .object()
                                .value(QStringLiteral("error"))
                                .toObject()
                                .value(QStringLiteral("message"))
                                .toString();
    switch (reply.status) {
    case 404:
        return StorageError(QStringLiteral("object-not-found"), QStringLiteral("No object at \"%1\"").arg(objectPath));
    case 401: return StorageError(QStringLiteral("unauthenticated"), message);
    case 403: return StorageError(QStringLiteral("unauthorized"), message);
    case 429: return StorageError(QStringLiteral("quota-exceeded"), message);
    default:
        return StorageError(QStringLiteral("unknown"),
                            QStringLiteral("HTTP %1 for \"%2\" %3").arg(reply.status).arg(objectPath, message));
    }
}

// The first of the object's download tokens ("a,b" in its metadata).
QString downloadTokenOf(const QByteArray &metadata, const QString &objectPath)
{
    const QString tokens =
        QJsonDocument::fromJson(metadata).object().value(QStringLiteral("downloadTokens")).toString();
    // For "a,b" this is "a". A body without the field gives an empty token and ends in the
    // exception below.
    const QString token = tokens.section(QLatin1Char(','), 0, 0).trimmed();
    if (token.isEmpty())
        throw StorageError(QStringLiteral("no-download-url"),
                           QStringLiteral("The object \"%1\" has no download address").arg(objectPath));
    return token;
}

QByteArray readLocalFile(const QString &localFile)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("invalid-argument"),
                           QStringLiteral("Cannot read the file %1: %2").arg(localFile, file.errorString()));
    QByteArray content = file.readAll();
    // readAll() cannot report an error itself, so a partial read shows only here.
    if (file.error() != QFileDevice::NoError)
        throw StorageError(QStringLiteral("invalid-argument"),
                           QStringLiteral("Cannot read the file %1: %2").arg(localFile, file.errorString()));
    return content;
}

QUrlQuery uploadQuery(const QString &objectPath)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("media"));
    // addQueryItem expects percent-encoded text. A name with a literal "%41" is passed as "%2541";
    // unencoded, it would be read as "A".
    query.addQueryItem(QStringLiteral("name"), encoded(objectPath));
    return query;
}

} // namespace

FirebaseStorageBackend::FirebaseStorageBackend(QString base, QString bucket, TokenSource idToken)
    : m_base(std::move(base)), m_bucket(std::move(bucket)), m_idToken(std::move(idToken)),
      m_network(std::make_unique<QNetworkAccessManager>())
{}

std::shared_ptr<FirebaseStorageBackend>
FirebaseStorageBackend::fromSettings(const settings::DeploymentSettings &settings, TokenSource idToken)
{
    return std::make_shared<FirebaseStorageBackend>(settings.storageBase(), settings.firebase().storageBucket,
                                                    std::move(idToken));
}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
FirebaseStorageBackend::~FirebaseStorageBackend() = default;

QString FirebaseStorageBackend::objectsAddress() const
{
    return m_base + QStringLiteral("/v0/b/") + encoded(m_bucket) + QStringLiteral("/o");
}

QString FirebaseStorageBackend::objectAddress(const QString &objectPath) const
{
    // One path segment: the object's slashes are encoded too.
    return objectsAddress() + QLatin1Char('/') + encoded(objectPath);
}

QString FirebaseStorageBackend::downloadAddress(const QString &objectPath, const QString &token) const
{
    // With alt=media the address returns the content; without it, as in downloadUrl()'s request,
    // the metadata.
    return objectAddress(objectPath) + QStringLiteral("?alt=media&token=") + encoded(token);
}

// Reverses objectAddress(): a path ending in /o/a%2Fb gives "a/b". The query is not examined, so
// an address with an outdated token still names its object.
QString FirebaseStorageBackend::objectPathOf(const QString &url) const
{
    const QUrl address(url, QUrl::StrictMode);
    const QUrl base(m_base);
    const QString prefix =
        base.path(QUrl::FullyEncoded) + QStringLiteral("/v0/b/") + encoded(m_bucket) + QStringLiteral("/o/");
    const QString path = address.path(QUrl::FullyEncoded);
    // port() is -1 when none is written, so an explicit ":443" does not match a base without a
    // port. The size test refuses an address that stops after "/o/".
    if (!address.isValid() || address.scheme() != base.scheme() || address.host() != base.host()
        || address.port() != base.port() || !address.userInfo().isEmpty() || !path.startsWith(prefix)
        || path.size() == prefix.size())
        throw StorageError(QStringLiteral("invalid-url"), QStringLiteral("Not a download address of this store"));
    const QString objectPath = QUrl::fromPercentEncoding(path.mid(prefix.size()).toUtf8());
    // Checked after decoding, when encoded slashes have become separators: "..%2Fx" is seen as
    // "../x" and refused.
    storage::checkObjectPath(objectPath);
    return objectPath;
}

// The token is requested anew for each call, so a change of account applies from the next request.
// With no token source, or an empty token, the request goes out without the header.
QCoro::Task<QNetworkRequest> FirebaseStorageBackend::authorized(QNetworkRequest request)
{
    if (m_idToken) {
        const QString token = co_await m_idToken();
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Firebase " + token.toUtf8());
    }
    co_return request;
}

QCoro::Task<QString> FirebaseStorageBackend::putFile(QString objectPath, QString localFile)
{
    storage::checkObjectPath(objectPath);
    // The whole file is held in memory, and an unreadable one fails before anything is sent.
    const QByteArray content = readLocalFile(localFile);
    QUrl url(objectsAddress());
    url.setQuery(uploadQuery(objectPath));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QMimeDatabase().mimeTypeForFile(localFile).name());
    const QNetworkRequest signedRequest = co_await authorized(request);
    const RestReply reply = co_await exchange(*m_network, signedRequest, "POST", content);
    if (!reply.reached || reply.status != 200)
        throw storageErrorOf(reply, objectPath);
    // The upload's reply already carries the object's metadata, so no second request is needed for
    // the token.
    co_return downloadAddress(objectPath, downloadTokenOf(reply.body, objectPath));
}

QCoro::Task<QString> FirebaseStorageBackend::downloadUrl(QString objectPath)
{
    storage::checkObjectPath(objectPath);
    const QNetworkRequest request{QUrl(objectAddress(objectPath))};
    const QNetworkRequest signedRequest = co_await authorized(request);
    const RestReply reply = co_await exchange(*m_network, signedRequest, "GET", {});
    if (!reply.reached || reply.status != 200)
        throw storageErrorOf(reply, objectPath);
    co_return downloadAddress(objectPath, downloadTokenOf(reply.body, objectPath));
}

QCoro::Task<void> FirebaseStorageBackend::remove(QString objectPath)
{
    storage::checkObjectPath(objectPath);
    const QNetworkRequest request{QUrl(objectAddress(objectPath))};
    const QNetworkRequest signedRequest = co_await authorized(request);
    const RestReply reply = co_await exchange(*m_network, signedRequest, "DELETE", {});
    // A successful deletion normally has no body, hence 204 besides 200.
    if (!reply.reached || (reply.status != 204 && reply.status != 200))
        throw storageErrorOf(reply, objectPath);
}

QCoro::Task<void> FirebaseStorageBackend::removeByUrl(QString url)
{
    // A foreign address throws in objectPathOf(), before any request is made.
    co_await remove(objectPathOf(url));
}

} // namespace firebase

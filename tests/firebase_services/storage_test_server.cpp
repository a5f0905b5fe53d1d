/*
 * Serves a small object store over HTTP/1.1 on the loopback interface, driven by socket signals.
 * Bytes that arrive are gathered per connection in m_pending until serve() can cut out a complete
 * request. answer() then reads or changes m_objects and returns a response, which serve() writes
 * to the same socket before it looks for another request in the buffer. Malformed or oversized
 * requests end the connection, while requests that parse but can't be met get a JSON error.
 */
#include "firebase_services/storage_test_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace {

// Bounds on what a connection may make the server hold: 65536 bytes without the end of a header,
// and a declared body of 33554432 bytes. Going over either aborts the connection without a reply.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Error";
    }
}

// For 404 this gives {"error":{"code":404,"message":"Not Found."}}, with the HTTP status repeated
// in the body.
QByteArray errorBody(int status, const QString &message)
{
    const QJsonObject error{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
}

} // namespace

StorageTestServer::StorageTestServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StorageTestServer::accept);
}

bool StorageTestServer::listen(quint16 port)
{
    // Returns false if the port can't be bound. With port 0 the system picks a free one, which
    // port() then reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

void StorageTestServer::accept()
{
    // One newConnection signal may stand for several waiting clients, so the queue is emptied
    // until it returns null.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The buffer entry exists before the signals are connected and goes when the socket
        // disconnects. The socket is deleted later, since it is still emitting its signal at that
        // moment.
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void StorageTestServer::serve(QTcpSocket *socket)
{
    // This reference points into the hash, and abort() can emit disconnected at once, which
    // removes the entry. That is why each abort() below is followed by a return without touching
    // buffer again.
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    // A single read may bring part of a request or several at once. The loop answers those that
    // are complete and leaves the rest for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buffer.size() > kMaxHeaderBytes)
                socket->abort();
            return;
        }
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3) {
            socket->abort();
            return;
        }
        request.method = requestLine[0];
        request.target = requestLine[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon separates name and value, so a value such as host:port stays
            // whole. Lines without a name are passed over, and a repeated header keeps its last
            // value.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        bool ok = true;
        const qsizetype length = request.headers.value("content-length", "0").toLongLong(&ok);
        // The end of the body is found by Content-Length alone, so a request with
        // Transfer-Encoding can't be cut out of the stream.
        if (!ok || length < 0 || length > kMaxBodyBytes || request.headers.contains("transfer-encoding")) {
            socket->abort();
            return;
        }
        // With the header ending at 100 and a length of 20, 124 bytes are needed, 4 of them the
        // blank line. Until then nothing is removed, and the header is parsed again on the next
        // read.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        const Response response = answer(request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        // A 204 response has no body by definition. For the others the length is essential,
        // because the connection stays open and doesn't mark the end.
        if (response.status != 204) {
            head += "Content-Type: " + response.contentType + "\r\n";
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        }
        head += "Connection: keep-alive\r\n\r\n";
        socket->write(head);
        if (response.status != 204)
            socket->write(response.body);
    }
}

QByteArray StorageTestServer::metadataOf(const QString &bucket, const QString &name, const Object &object) const
{
    // The size is written as a string, as Cloud Storage does in its JSON.
    const QJsonObject metadata{
        {QStringLiteral("name"), name},
        {QStringLiteral("bucket"), bucket},
        {QStringLiteral("contentType"), QString::fromLatin1(object.contentType)},
        {QStringLiteral("size"), QString::number(object.content.size())},
        {QStringLiteral("downloadTokens"), object.token},
    };
    return QJsonDocument(metadata).toJson(QJsonDocument::Compact);
}

StorageTestServer::Response StorageTestServer::answer(const Request &request)
{
    const QUrl url(QString::fromLatin1(request.target));
    // "/v0/b/B/o/gallery%2Fa%20b.jpg" gives six segments, the first one empty because of the
    // leading slash. Decoding first would split the name at its own slash.
    const QUrlQuery query(url);
    // The object's name is one encoded segment: split before decoding.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (segments.size() < 5 || segments[1] != QLatin1String("v0") || segments[2] != QLatin1String("b")
        || segments[4] != QLatin1String("o"))
        return {404, "application/json", errorBody(404, QStringLiteral("Not Found."))};
    const QString bucket = QUrl::fromPercentEncoding(segments[3].toUtf8());

    // Five segments address the bucket's collection, which here takes only uploads, with the
    // object's name in the query.
    if (segments.size() == 5) {
        if (request.method != "POST")
            return {405, "application/json", errorBody(405, QStringLiteral("Method not allowed."))};
        const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        if (name.isEmpty())
            return {400, "application/json", errorBody(400, QStringLiteral("An object name is required."))};
        Object object{request.body, request.headers.value("content-type", "application/octet-stream"),
                      QUuid::createUuid().toString(QUuid::WithoutBraces)};
        // Uploading to an existing name replaces the object and its token, so download addresses
        // with the earlier token then get 403.
        m_objects.insert(bucket + QLatin1Char('/') + name, object);
        return {200, "application/json", metadataOf(bucket, name, object)};
    }
    // A path ending in "/o/" still has six segments. It ends as 404 below, since an upload with an
    // empty name is refused.
    if (segments.size() != 6)
        return {404, "application/json", errorBody(404, QStringLiteral("Not Found."))};

    const QString name = QUrl::fromPercentEncoding(segments[5].toUtf8());
    const QString key = bucket + QLatin1Char('/') + name;
    const auto found = m_objects.constFind(key);
    if (found == m_objects.constEnd())
        return {404, "application/json", errorBody(404, QStringLiteral("Not Found."))};
    if (request.method == "DELETE") {
        // Removing the entry invalidates found, so the method returns without using it again.
        m_objects.remove(key);
        return {204, {}, {}};
    }
    if (request.method != "GET")
        return {405, "application/json", errorBody(405, QStringLiteral("Method not allowed."))};
    // Only alt=media asks for the content and has its token compared. Other GET requests receive
    // the metadata.
    if (query.queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
        return {200, "application/json", metadataOf(bucket, name, *found)};
    if (query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded) != found->token)
        return {403, "application/json", errorBody(403, QStringLiteral("Permission denied."))};
    return {200, found->contentType, found->content};
}

/*
 * Performs a GET with a time limit on the whole exchange and turns the outcome into a reply or an
 * HttpError. The time-out is examined first, then whether a status arrived at all, and only then
 * is the body read.
 */
#include "platform/http/network_http_client.h"

#include "platform/http/http_error.h"
#include "platform/http/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace http {

namespace {

// Whole seconds are shown as such: 30000 ms gives "30 s", while 1500 ms stays "1500 ms".
QString describeLimit(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(limit.count() / 1000);
    return QStringLiteral("%1 ms").arg(limit.count());
}

} // namespace

NetworkHttpClient::NetworkHttpClient() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

NetworkHttpClient::~NetworkHttpClient() = default;

QCoro::Task<HttpReply> NetworkHttpClient::get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Owning the reply here has it deleted on each way out, the throws below included.
    const http::ReplyPointer reply(m_manager->get(request));

    const bool timedOut = co_await http::finishWithin(reply.get(), timeout);

    // Only the host is named: the rest of an address may carry what the caller wants kept private.
    const QString host = url.host();
    // This must come before the status check: an aborted transfer may already have a status, and
    // its partial body would pass for an answer.
    if (timedOut)
        throw HttpError(QStringLiteral("deadline-exceeded"),
                        QStringLiteral("The request to %1 timed out after %2").arg(host, describeLimit(timeout)));
    // The attribute is set only when an HTTP response came in. Testing it instead of
    // reply->error() lets a 404 through as an answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw HttpError(QStringLiteral("unavailable"),
                        QStringLiteral("The request to %1 failed: %2").arg(host, reply->errorString()));
    HttpReply answer;
    answer.status = status.toInt();
    answer.body = QString::fromUtf8(reply->readAll());
    co_return answer;
}

} // namespace http

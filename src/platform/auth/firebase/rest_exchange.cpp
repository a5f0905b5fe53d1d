#include "platform/auth/firebase/rest_exchange.h"

#include "platform/http/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace firebase {

namespace {} // namespace

QCoro::Task<RestReply> exchange(QNetworkAccessManager &manager, QNetworkRequest request, QByteArray verb,
                                QByteArray body, std::chrono::milliseconds limit)
{
    // The services answer errors as JSON with a 4xx status; no redirect is expected.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const http::ReplyPointer reply(manager.sendCustomRequest(request, verb, body));

    const bool timedOut = co_await http::finishWithin(reply.get(), limit);

    RestReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        answer.failure = QStringLiteral("The service did not answer within %1 s").arg(limit.count() / 1000.0);
        co_return answer;
    }
    if (!status.isValid()) {
        // Qt's own error text repeats the address, which may carry a token.
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        answer.failure =
            QStringLiteral("The service could not be reached (%1)").arg(QLatin1String(name ? name : "unknown error"));
        co_return answer;
    }
    answer.reached = true;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace firebase

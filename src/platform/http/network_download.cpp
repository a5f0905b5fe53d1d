/*
 * Starts a GET and passes its body to a callback, or nothing on any error, a time-out or a 404
 * included.
 */
#include "platform/http/network_download.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace http {

void download(const QUrl &url, int timeoutMs, QObject *context, NetworkModule::Downloaded done)
{
    // The application owns the manager and deletes it. QPointer then turns null, so a stale
    // pointer is never used.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            done(std::nullopt);
        else
            done(reply->readAll());
    });
}

} // namespace http

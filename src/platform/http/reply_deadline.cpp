/*
 * Races a reply against a single-shot timer. Both outcomes end in the reply's finished signal, so
 * one await covers them and the flag tells them apart.
 */
#include "platform/http/reply_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QTimer>

namespace http {

QCoro::Task<bool> finishWithin(QNetworkReply *reply, std::chrono::milliseconds limit)
{
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
        // Set before abort(), which itself makes the reply finish.
        timedOut = true;
        reply->abort();
    });
    timer.start(limit);
    co_await reply;
    timer.stop();
    co_return timedOut;
}

} // namespace http

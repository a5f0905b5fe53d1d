#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <chrono>
#include <memory>

namespace http {

// Deletes a reply from the event loop, as Qt asks of a reply whose signals may still be queued.
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, LaterDeleter>;

// Waits until the reply has finished, aborting it when the limit passes first; true when it did.
// The limit covers the whole exchange, not only the silences between packets.
QCoro::Task<bool> finishWithin(QNetworkReply *reply, std::chrono::milliseconds limit);

} // namespace http

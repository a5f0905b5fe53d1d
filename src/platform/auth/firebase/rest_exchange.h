#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QString>
#include <chrono>

class QNetworkAccessManager;
class QNetworkRequest;

namespace firebase {

// What a cloud service answered, or why it could not be reached.
struct RestReply
{
    bool reached = false; // false: no connection, time-out or aborted transfer
    int status = 0;
    QByteArray body;
    QString failure; // why it was not reached; names no address, token or body
};

// One HTTPS exchange with a cloud service; the limit covers the whole exchange.
// verb is "GET", "POST" or "DELETE".
QCoro::Task<RestReply> exchange(QNetworkAccessManager &manager, QNetworkRequest request, QByteArray verb,
                                QByteArray body, std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace firebase

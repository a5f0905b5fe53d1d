#pragma once

#include "platform/http/http_reply.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <utility>

namespace http {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Plain HTTP requests of the application. Calls complete on the event loop; a request that
// gets no answer in time, or none at all, fails with HttpError.
class HttpClient
{
public:
    virtual ~HttpClient() = default;

    // The client of the application's default app; set once at start-up.
    static std::shared_ptr<HttpClient> instance();
    static void setDefault(std::shared_ptr<HttpClient> client);
    static bool hasDefault();
    // The client that reaches the document database's web interface: the network for the
    // remote backend, the embedded backend's stand-in otherwise. instance() until one is set.
    static std::shared_ptr<HttpClient> databaseWebClient();
    static void setDatabaseWebClient(std::shared_ptr<HttpClient> client);

    virtual QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout) = 0;
};

} // namespace http

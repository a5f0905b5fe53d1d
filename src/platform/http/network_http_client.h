#pragma once

#include "platform/http/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace http {

// Requests over the network; must be created and used on the user-interface thread.
class NetworkHttpClient : public HttpClient
{
public:
    NetworkHttpClient();
    ~NetworkHttpClient() override;

    QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace http

#pragma once

#include "platform/http/http_client.h"

namespace http {

// The network module's client, opened at the first request: until then nothing of Qt Network
// is loaded. A module that cannot be opened fails the request with HttpError.
class ModuleHttpClient : public HttpClient
{
public:
    QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<HttpClient> m_client;
};

} // namespace http

/*
 * Forwards requests to a client that it gets from the network module at the first get() and then
 * keeps.
 */
#include "platform/http/module_http_client.h"

#include "platform/http/http_error.h"
#include "platform/http/network_module.h"

#include <stdexcept>

namespace http {

QCoro::Task<HttpReply> ModuleHttpClient::get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout)
{
    if (!m_client) {
        try {
            m_client = NetworkModule::instance().createHttpClient();
        } catch (const std::runtime_error &error) {
            // m_client is still null here, so the next request tries to open the module again.
            throw HttpError(QStringLiteral("internal"), QString::fromUtf8(error.what()));
        }
    }
    // This copy keeps the client alive while the coroutine is suspended.
    const std::shared_ptr<HttpClient> client = m_client;
    HttpReply reply = co_await client->get(std::move(url), std::move(headers), timeout);
    co_return reply;
}

} // namespace http

/*
 * Holds two process-wide clients, the default one and the one for the database's web interface,
 * and hands out shared ownership of them. A caller that already has a client keeps it when another
 * is set.
 */
#include "platform/http/http_client.h"

#include "platform/http/http_error.h"

namespace http {

namespace {

std::shared_ptr<HttpClient> &defaultClient()
{
    static std::shared_ptr<HttpClient> client;
    return client;
}

std::shared_ptr<HttpClient> &databaseClient()
{
    static std::shared_ptr<HttpClient> client;
    return client;
}

} // namespace

std::shared_ptr<HttpClient> HttpClient::instance()
{
    if (!defaultClient())
        throw HttpError(QStringLiteral("internal"), QStringLiteral("No default HTTP client is set"));
    return defaultClient();
}

void HttpClient::setDefault(std::shared_ptr<HttpClient> client)
{
    defaultClient() = std::move(client);
}

bool HttpClient::hasDefault()
{
    return bool(defaultClient());
}

std::shared_ptr<HttpClient> HttpClient::databaseWebClient()
{
    // The choice is made at each call, so setting a null client returns to the default one. With
    // neither set, instance() throws.
    return databaseClient() ? databaseClient() : instance();
}

void HttpClient::setDatabaseWebClient(std::shared_ptr<HttpClient> client)
{
    databaseClient() = std::move(client);
}

} // namespace http

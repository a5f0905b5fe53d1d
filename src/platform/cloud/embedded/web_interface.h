#pragma once

#include "platform/http/http_client.h"

#include <QString>
#include <memory>
#include <optional>

namespace cloud {
class Backend;
}

namespace embedded {

class AuthAccounts;

// The database's web interface as the embedded backend answers it: a GET of
// {base}/v1/projects/{project}/databases/(default)/documents/{path} with an
// "Authorization: Bearer {ID token}" header gives the stored document in the web JSON form
// (200), a not-found error (404), or an authentication error (401) when the token is not an
// unexpired ID token of an enabled embedded account. As the database's rules would, it serves
// an account only its own profile, users/{uid}: any other document is refused with
// permission-denied (403), whether it exists or not. Nothing goes over the network.
class WebInterface : public http::HttpClient
{
public:
    WebInterface(std::shared_ptr<cloud::Backend> documents, std::shared_ptr<AuthAccounts> accounts, QString base,
                 QString projectId);

    QCoro::Task<http::HttpReply> get(QUrl url, http::HttpHeaders headers, std::chrono::milliseconds timeout) override;

private:
    // The segments of the address's path after ".../documents", decoded; empty when the
    // address is not one of this interface's document addresses.
    QStringList documentSegments(const QUrl &url) const;
    // The account of the request's unexpired ID token; none without a valid one.
    std::optional<QString> signedInAccount(const http::HttpHeaders &headers) const;

    std::shared_ptr<cloud::Backend> m_documents;
    std::shared_ptr<AuthAccounts> m_accounts;
    QUrl m_base;
    QString m_projectId;
};

} // namespace embedded

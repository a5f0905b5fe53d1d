#pragma once

#include "platform/http/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

// What an address search found: a position, nothing, or a first result without a readable one.
struct GeocodingResult
{
    enum class Outcome { Found, NotFound, Unreadable };

    Outcome outcome = Outcome::NotFound;
    double latitude = 0;
    double longitude = 0;
};

// Looks an address up with the public address search service: one GET of
// "{base}/search?format=json&limit=1&q={address}" with the application's User-Agent.
class Geocoder
{
public:
    static constexpr std::chrono::seconds kTimeout{15};
    static constexpr const char *kUserAgent = "VeloraDesktop/1.0";

    // The deployment's service over the application's HTTP client.
    Geocoder();
    Geocoder(std::shared_ptr<http::HttpClient> client, QString base,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(kTimeout));

    // Every character outside the unreserved set is percent-encoded, so that "&", "+" or "#"
    // in an address cannot end or change the query.
    QUrl searchUrl(const QString &address) const;

    // A status other than 200 or an empty list is NotFound. Throws http::HttpError when the
    // request gets no answer in time, std::runtime_error when the body is not a JSON list
    // whose first element is an object.
    QCoro::Task<GeocodingResult> search(QString address) const;

private:
    std::shared_ptr<http::HttpClient> m_client;
    QString m_base;
    std::chrono::milliseconds m_timeout;
};

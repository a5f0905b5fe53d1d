/*
 * Sends one address search and reduces the reply to an outcome with a position. search takes its
 * URL from searchUrl, then checks the status, the JSON shape and the coordinates in that order. A
 * body of the wrong shape throws, while a first result with unusable coordinates is reported as an
 * outcome.
 */
#include "services/geocoder.h"

#include "platform/settings/deployment_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// The service sends coordinates as texts; numbers are taken too. Non-finite values are no position.
std::optional<double> coordinate(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // The C locale reads "48.85" with a point as decimal separator, whatever the user's own
        // locale is.
        number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Texts such as "nan" and "inf" convert successfully, so ok alone does not rule them out.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

Geocoder::Geocoder() : Geocoder(http::HttpClient::instance(), settings::DeploymentSettings::current().geocodingBase())
{}

Geocoder::Geocoder(std::shared_ptr<http::HttpClient> client, QString base, std::chrono::milliseconds timeout)
    : m_client(std::move(client)), m_base(std::move(base)), m_timeout(timeout)
{}

QUrl Geocoder::searchUrl(const QString &address) const
{
    const QByteArray encoded = QUrl::toPercentEncoding(address);
    // The query is already encoded and must go through fromEncoded to stay so: "1 rue A&B" is sent
    // as q=1%20rue%20A%26B. StrictMode gives an invalid URL for a malformed base instead of
    // repairing it.
    return QUrl::fromEncoded(m_base.toUtf8() + "/search?format=json&limit=1&q=" + encoded, QUrl::StrictMode);
}

QCoro::Task<GeocodingResult> Geocoder::search(QString address) const
{
    // The members are copied into the coroutine before it first suspends, and none is used after
    // co_await, so the Geocoder may be gone when the reply arrives.
    const std::shared_ptr<http::HttpClient> client = m_client;
    const QUrl url = searchUrl(address);
    const std::chrono::milliseconds timeout = m_timeout;
    http::HttpHeaders headers;
    headers.append({QByteArray("User-Agent"), QByteArray(kUserAgent)});
    const http::HttpReply reply = co_await client->get(url, headers, timeout);

    // Starts as NotFound, which is what the two early returns below give back.
    GeocodingResult result;
    if (reply.status != 200)
        co_return result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("la réponse du service de recherche n'est pas du JSON");
    if (!document.isArray())
        throw std::runtime_error("la réponse du service de recherche n'est pas une liste");
    const QJsonArray list = document.array();
    if (list.isEmpty())
        co_return result;
    if (!list.first().isObject())
        throw std::runtime_error("le premier résultat de la recherche n'est pas un objet");
    const QJsonObject first = list.first().toObject();
    const std::optional<double> latitude = coordinate(first.value(QStringLiteral("lat")));
    const std::optional<double> longitude = coordinate(first.value(QStringLiteral("lon")));
    // One readable coordinate is not enough. The position then stays at 0, 0, which is also a real
    // place, so callers must go by outcome and not by the numbers.
    if (!latitude || !longitude) {
        result.outcome = GeocodingResult::Outcome::Unreadable;
        co_return result;
    }
    result.outcome = GeocodingResult::Outcome::Found;
    result.latitude = *latitude;
    result.longitude = *longitude;
    co_return result;
}

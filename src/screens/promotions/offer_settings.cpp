/*
 * Turns loosely typed settings and typed text into bounded whole numbers, and starts a server call
 * that never throws to its caller.
 */
#include "screens/promotions/offer_settings.h"

#include "platform/functions/functions.h"
#include "utils/number_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

qint64 OfferSettings::wholeNumber(const cloud::ValueMap &settings, const QString &key, qint64 fallback)
{
    const cloud::Value value = settings.value(key);
    if (value.type() == cloud::Value::Type::Integer)
        return value.toInteger();
    // The bound keeps the cast defined, since qint64 ends near 9.22e18: 1e19 gives the fallback,
    // while -2.9 becomes -2.
    if (value.type() == cloud::Value::Type::Double && std::isfinite(value.toDouble())
        && std::fabs(value.toDouble()) < 9e18)
        return qint64(std::trunc(value.toDouble()));
    return fallback;
}

qint64 OfferSettings::reviewPercent(const QString &text)
{
    // Any whole number is brought within 1 to 100 below, so none is too large.
    const std::optional<qint64> typed = parseSignedWholeNumber(text, std::numeric_limits<qint64>::max());
    // A typed 0 is raised to 1 and 250 lowered to 100; only unreadable text gives 10.
    return typed ? std::clamp<qint64>(*typed, 1, 100) : 10;
}

QCoro::Task<void> OfferSettings::syncSmartPromotions()
{
    // Without a backend there is nothing to call, so the task ends at once.
    if (!functions::Functions::hasDefaultBackend())
        co_return;
    try {
        const functions::Functions callable = functions::Functions::instance();
        const QVariantMap answer = co_await callable.call(QStringLiteral("syncAiPromosNow"));
        Q_UNUSED(answer);
    } catch (...) {
        // The server refreshes the smart promotions on its own schedule too.
    }
}

/*
 * Helpers behind the orders tab's two filters, none of which keeps any state. A period becomes a
 * cut-off by counting back whole days of 24 hours, and a cut-off is turned back into the nearest
 * period so that an earlier choice can be shown again. Search text is tried against the client
 * name, then the phone digits, then the item names, stopping at the first hit.
 */
#include "screens/boutique/order_search.h"

#include "services/app_localizations.h"

#include <cstdlib>

namespace order_search {

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;

std::optional<int> days(Period period)
{
    switch (period) {
    case Period::TwoWeeks: return 14;
    case Period::Month: return 30;
    case Period::ThreeMonths: return 90;
    case Period::All: break;
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> cutoff(Period period, const QDateTime &now)
{
    const std::optional<int> span = days(period);
    if (!span)
        return std::nullopt;
    return now.addSecs(-qint64(*span) * kDaySeconds);
}

Period closestPeriod(const std::optional<QDateTime> &bound, const QDateTime &now)
{
    if (!bound)
        return Period::All;
    const qint64 back = bound->secsTo(now);
    Period best = Period::TwoWeeks;
    qint64 bestGap = -1;
    for (Period period : {Period::TwoWeeks, Period::Month, Period::ThreeMonths}) {
        // A bound 40 days back is 26, 10 and 50 days off the three spans, which gives Month. On a
        // tie the shorter period stays: 22 days is 8 off both 14 and 30, which gives TwoWeeks.
        const qint64 gap = std::llabs(back - qint64(*days(period)) * kDaySeconds);
        if (bestGap < 0 || gap < bestGap) {
            best = period;
            bestGap = gap;
        }
    }
    return best;
}

QString label(Period period)
{
    switch (period) {
    case Period::TwoWeeks: return translate("boutique_filter_2weeks", QStringLiteral("2 dernières semaines"));
    case Period::Month: return translate("boutique_filter_month", QStringLiteral("Ce mois"));
    case Period::ThreeMonths: return translate("boutique_filter_3months", QStringLiteral("3 derniers mois"));
    case Period::All: break;
    }
    return translate("boutique_filter_all", QStringLiteral("Toutes les commandes"));
}

QString normalizeDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // Lets 0612 find a phone stored as +212 612…, where the leading zero is absent.
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

bool matches(const OrderModel &order, const QString &search)
{
    const QString query = search.trimmed().toLower();
    if (query.isEmpty())
        return true;
    if (order.clientName.toLower().contains(query))
        return true;
    const QString digits = normalizeDigits(query);
    // Text without digits, or a lone 0, leaves an empty string, which every phone would contain.
    if (!digits.isEmpty() && normalizeDigits(order.clientPhone).contains(digits))
        return true;
    for (const OrderItem &item : order.items) {
        if (item.name.toLower().contains(query))
            return true;
    }
    return false;
}

} // namespace order_search

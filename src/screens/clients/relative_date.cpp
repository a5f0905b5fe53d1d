/*
 * Words a past visit's distance from now by counting whole days and taking the first range that
 * fits.
 */
#include "screens/clients/relative_date.h"

#include "services/app_localizations.h"

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

QString plainDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace

QString relativeDateText(const cloud::Timestamp &date, const QDateTime &now)
{
    const QDateTime at = date.toDateTime();
    // Truncated toward zero: 23 hours ago is still today, 25 hours ago yesterday.
    const qint64 days = at.msecsTo(now) / kDayMs;
    // Used only in the "days ago" text below; the weeks branch formats its own number.
    const QString count = QString::number(days);
    if (days < 0 || days >= 30)
        return plainDate(at.toLocalTime().date());
    // A date under a day ahead lands here too: 5 hours ahead truncates to 0.
    if (days == 0)
        return translate("common_today", QStringLiteral("Aujourd'hui"));
    if (days == 1)
        return translate("common_yesterday", QStringLiteral("Hier"));
    if (days < 7)
        return fillPlaceholders(translate("common_days_ago", QStringLiteral("Il y a {count} jours")),
                                {{QStringLiteral("count"), count}});
    // Whole weeks, rounded down: 13 days give 1, 29 days give 4.
    return fillPlaceholders(translate("common_weeks_ago", QStringLiteral("Il y a {count} sem.")),
                            {{QStringLiteral("count"), QString::number(days / 7)}});
}

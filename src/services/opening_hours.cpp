/*
 * Works out from a salon's stored working hours which days can be booked and which hours to offer.
 * The weekday's name is the key into those hours, and both the open check and the hour list start
 * from it. Stored values may be missing or of another type, so each reading has a defined
 * fallback.
 */
#include "services/opening_hours.h"

#include <QStringList>

namespace {

// Monday comes first, to match QDate::dayOfWeek(), which counts from 1 for Monday to 7 for Sunday.
const QStringList kDayNames{QStringLiteral("lundi"),   QStringLiteral("mardi"),    QStringLiteral("mercredi"),
                            QStringLiteral("jeudi"),   QStringLiteral("vendredi"), QStringLiteral("samedi"),
                            QStringLiteral("dimanche")};

// The part of the entry's text before its first ":", when that is a whole number.
int hourOf(const cloud::ValueMap &entry, const QString &key, const QString &absent, int fallback)
{
    const cloud::Value *value = entry.find(key);
    QString text = absent;
    // A missing or null value reads as `absent`, while one that is not a text becomes empty and
    // ends in `fallback`. So a missing "open" gives 9, but an unreadable one gives 8.
    if (value && !value->isNull())
        text = value->type() == cloud::Value::Type::String ? value->toString() : QString();
    bool whole = false;
    // Minutes are dropped: "09:30" gives 9.
    const int hour = text.section(QLatin1Char(':'), 0, 0).toInt(&whole);
    return whole ? hour : fallback;
}

} // namespace

QString OpeningHours::dayName(const QDate &date)
{
    return kDayNames.value(date.dayOfWeek() - 1);
}

bool OpeningHours::isDayOpen(const SalonModel &salon, const QDate &date)
{
    if (salon.isClosedOnDate(date))
        return false;
    const cloud::Value *entry = salon.workingHours.find(dayName(date));
    if (!entry)
        return false;
    // An entry of another type than a map has no isOpen to consult, and its presence alone counts
    // as open.
    if (entry->type() != cloud::Value::Type::Map)
        return true;
    const cloud::Value *isOpen = entry->toMap().find(QStringLiteral("isOpen"));
    if (!isOpen || isOpen->isNull())
        return false;
    // Only a stored false closes the day here; a value that is not a boolean leaves it open.
    return !(isOpen->type() == cloud::Value::Type::Boolean && !isOpen->toBool());
}

QList<int> OpeningHours::offeredHours(const SalonModel &salon, const QDate &date)
{
    // These stay in force when the day has no map entry, giving 8 to 20. Whether the day is open
    // is not checked here; that is for isDayOpen.
    int opening = kFallbackOpeningHour;
    int closing = kFallbackClosingHour;
    const cloud::Value *entry = salon.workingHours.find(dayName(date));
    if (entry && entry->type() == cloud::Value::Type::Map) {
        opening = hourOf(entry->toMap(), QStringLiteral("open"), QStringLiteral("09:00"), kFallbackOpeningHour);
        closing = hourOf(entry->toMap(), QStringLiteral("close"), QStringLiteral("18:00"), kFallbackClosingHour);
    }
    QList<int> hours;
    for (int hour = opening; hour <= closing; ++hour)
        hours.append(hour);
    return hours;
}

std::optional<QDate> OpeningHours::firstOpenDay(const SalonModel &salon, const QDate &from, const QDate &first,
                                                const QDate &last)
{
    // first must not be later than last, as std::clamp requires.
    const QDate start = std::clamp(from, first, last);
    for (QDate day = start; day <= last; day = day.addDays(1)) {
        if (isDayOpen(salon, day))
            return day;
    }
    // Only the days before start remain to be tried, earliest first.
    for (QDate day = first; day < start; day = day.addDays(1)) {
        if (isDayOpen(salon, day))
            return day;
    }
    return std::nullopt;
}

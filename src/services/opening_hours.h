#pragma once

#include "models/salon_model.h"

#include <QDate>
#include <QList>
#include <optional>

// The days a salon takes appointments on and the hours it offers, from its working hours
// (keyed by French day name) and closed dates. Dates are read by their own calendar fields.
class OpeningHours
{
public:
    static constexpr int kFallbackOpeningHour = 8;
    static constexpr int kFallbackClosingHour = 20;

    // "lundi" .. "dimanche".
    static QString dayName(const QDate &date);
    static bool isDayOpen(const SalonModel &salon, const QDate &date);
    // Every whole hour from the opening hour to the closing hour, both included; empty when
    // the salon closes before it opens.
    static QList<int> offeredHours(const SalonModel &salon, const QDate &date);
    // The open day the date picker starts on: the first from `from` (brought within the
    // bounds) to `last`, else the first from `first`; nothing when no day between the bounds
    // is open.
    static std::optional<QDate> firstOpenDay(const SalonModel &salon, const QDate &from, const QDate &first,
                                             const QDate &last);
};

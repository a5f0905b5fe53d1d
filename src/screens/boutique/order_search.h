#pragma once

#include "models/order_model.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The orders tab's period choices and its free-text search.
namespace order_search {

enum class Period { TwoWeeks, Month, ThreeMonths, All };

// The oldest creation time listed for a period chosen at `now`; nothing lists every order.
std::optional<QDateTime> cutoff(Period period, const QDateTime &now);
// The period whose cut-off, chosen at `now`, comes closest to `cutoff`.
Period closestPeriod(const std::optional<QDateTime> &cutoff, const QDateTime &now);
QString label(Period period);

// The digits of a text, without one leading zero, for matching phones.
QString normalizeDigits(const QString &text);
// Whether the order's client name, phone or line names match the search text.
bool matches(const OrderModel &order, const QString &search);

} // namespace order_search

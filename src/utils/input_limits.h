#pragma once

#include <QtGlobal>

// Bounds no salon ever reaches. A typed number beyond them reads as no number at all, and a stored
// one is brought within them before arithmetic, so that nothing overflows a record, a sum or a
// display.
namespace input_limits {

// An amount of money in the salon's currency, and a percentage.
inline constexpr double kMaxAmount = 10'000'000;
// A quantity in stock, a threshold, a count of days.
inline constexpr qint64 kMaxQuantity = 1'000'000;
// A duration in minutes: a day.
inline constexpr qint64 kMaxDurationMinutes = 24 * 60;

} // namespace input_limits

#pragma once

#include <QString>

namespace velora_cloud {

// A message as standard error shows it, never echoing a rejected value whole (a 100 MB
// identifier): a run of characters without a blank longer than kLongestRun keeps its first
// kKeptPrefix characters, and a line longer than kLongestLine its first kLongestLine.
inline constexpr qsizetype kLongestRun = 200;
inline constexpr qsizetype kKeptPrefix = 80;
inline constexpr qsizetype kLongestLine = 2000;
QString shortenedForDisplay(const QString &message);

} // namespace velora_cloud

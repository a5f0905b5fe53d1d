#pragma once

#include <chrono>

namespace cloud {

// The waits between the attempts of a transaction, spaced as the client libraries space them:
// the first wait is about a second, each next one half as long again (at most a minute), and
// each is drawn at random within half of that either side, so that clients which conflicted
// with one another do not try again in step.
class RetryDelay
{
public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr double kGrowth = 1.5;
    static constexpr std::chrono::milliseconds kLongest{60'000};

    // The wait before the next attempt.
    std::chrono::milliseconds next();

private:
    double m_baseMillis = 0;
};

} // namespace cloud

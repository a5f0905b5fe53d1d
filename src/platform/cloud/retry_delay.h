#pragma once

#include <chrono>

namespace cloud {

// The waits between attempts, spaced as the client libraries space them: the first wait is
// about `first`, each next one half as long again (at most `longest`), and each is drawn at
// random within half of that either side, so that clients which failed together do not try
// again in step. The defaults are those of a transaction's attempts.
class RetryDelay
{
public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr double kGrowth = 1.5;
    static constexpr std::chrono::milliseconds kLongest{60'000};

    explicit RetryDelay(std::chrono::milliseconds first = kFirst, std::chrono::milliseconds longest = kLongest);

    // The wait before the next attempt.
    std::chrono::milliseconds next();
    // The next wait is the first one again.
    void reset() { m_baseMillis = 0; }

private:
    double m_firstMillis;
    double m_longestMillis;
    double m_baseMillis = 0;
};

} // namespace cloud

#include "platform/cloud/retry_delay.h"

#include <QRandomGenerator>
#include <algorithm>

namespace cloud {

std::chrono::milliseconds RetryDelay::next()
{
    m_baseMillis =
        m_baseMillis == 0 ? double(kFirst.count()) : std::min(m_baseMillis * kGrowth, double(kLongest.count()));
    const double jitter = (QRandomGenerator::global()->generateDouble() - 0.5) * m_baseMillis;
    return std::chrono::milliseconds(qint64(m_baseMillis + jitter));
}

} // namespace cloud

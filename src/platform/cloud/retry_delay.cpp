/*
 * Grows a base wait from call to call and returns it with jitter, leaving the stored base
 * unjittered so that the randomness does not build up.
 */
#include "platform/cloud/retry_delay.h"

#include <QRandomGenerator>
#include <algorithm>

namespace cloud {

RetryDelay::RetryDelay(std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : m_firstMillis(double(first.count())), m_longestMillis(double(std::max(first, longest).count()))
{}

std::chrono::milliseconds RetryDelay::next()
{
    // Zero marks a new or reset object; the defaults give bases 1000, 1500, 2250 and so on.
    m_baseMillis = m_baseMillis == 0 ? m_firstMillis : std::min(m_baseMillis * kGrowth, m_longestMillis);
    const double jitter = (QRandomGenerator::global()->generateDouble() - 0.5) * m_baseMillis;
    return std::chrono::milliseconds(qint64(m_baseMillis + jitter));
}

} // namespace cloud

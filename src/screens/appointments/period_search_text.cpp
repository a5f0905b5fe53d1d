/*
 * Joins the names of a period's appointments into one text and finds a key's appointments by
 * position. Callers check a key with canLookFor() first: containing() relies on a key that is not
 * empty and holds no separator.
 */
#include "screens/appointments/period_search_text.h"

#include <algorithm>

namespace {

// Ends each text: a key without it is found within one text.
constexpr QChar kSeparator = QChar(0);

} // namespace

void PeriodSearchText::append(const QString &clientName, const QString &serviceName)
{
    m_text.append(clientName.toLower());
    m_text.append(kSeparator);
    m_text.append(serviceName.toLower());
    m_text.append(kSeparator);
    m_ends.append(m_text.size());
}

bool PeriodSearchText::canLookFor(QStringView lowered)
{
    return !lowered.isEmpty() && !lowered.contains(kSeparator);
}

QList<qsizetype> PeriodSearchText::containing(QStringView lowered, qsizetype from) const
{
    QList<qsizetype> found;
    if (from >= size())
        return found;
    const QStringView text(m_text);
    qsizetype at = from > 0 ? m_ends[from - 1] : 0;
    while ((at = text.indexOf(lowered, at)) >= 0) {
        // An end is the next appointment's start: after "ana" and "cut" the end is 8, so position
        // 4 is appointment 0 and position 8 is appointment 1.
        const qsizetype appointment = std::upper_bound(m_ends.cbegin(), m_ends.cend(), at) - m_ends.cbegin();
        found.append(appointment);
        at = m_ends[appointment];
    }
    return found;
}

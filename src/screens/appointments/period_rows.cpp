/*
 * Packs a period's appointments into two long texts and a table of end positions, and searches
 * them in one forward pass. A row starts where the row before it ends, so rows can only be added
 * at the end. matching() finds a key in the names, then maps its position back to a row through
 * those ends.
 */
#include "screens/appointments/period_rows.h"

#include <algorithm>

namespace {

// A status that no chip names.
constexpr quint8 kOtherStatus = 0;

} // namespace

quint8 PeriodRows::statusCode(const QString &status)
{
    if (status == QLatin1String("upcoming"))
        return 1;
    if (status == QLatin1String("completed"))
        return 2;
    if (status == QLatin1String("cancelled"))
        return 3;
    return kOtherStatus;
}

void PeriodRows::append(const AppointmentModel &appointment)
{
    m_names.append(appointment.clientName.value_or(QString()).toLower());
    const qsizetype clientEnd = m_names.size();
    m_names.append(appointment.serviceName.toLower());
    m_ids.append(appointment.id);
    m_rows.push_back({appointment.dateTime, clientEnd, m_names.size(), m_ids.size(), statusCode(appointment.status)});
}

QString PeriodRows::id(qsizetype row) const
{
    const qsizetype start = row > 0 ? m_rows[size_t(row) - 1].idEnd : 0;
    return m_ids.sliced(start, m_rows[size_t(row)].idEnd - start);
}

qsizetype PeriodRows::firstBefore(const cloud::Timestamp &bound) const
{
    // The rows not older than `bound` all come first, which lets a binary search find the edge;
    // size() is returned when no row is older.
    return std::partition_point(m_rows.cbegin(), m_rows.cend(),
                                [&bound](const Row &r) { return !(r.dateTime < bound); })
        - m_rows.cbegin();
}

QList<qsizetype> PeriodRows::matching(QStringView lowered, const QString &statusFilter, qsizetype from) const
{
    QList<qsizetype> found;
    if (from >= size() || lowered.isEmpty())
        return found;
    const quint8 status = statusCode(statusFilter);
    const QStringView names(m_names);
    auto row = m_rows.cbegin() + from;
    qsizetype at = namesStart(from);
    while ((at = names.indexOf(lowered, at)) >= 0) {
        row = std::upper_bound(row, m_rows.cend(), at,
                               [](qsizetype position, const Row &r) { return position < r.serviceEnd; });
        // A key found across two names is in neither.
        const qsizetype nameEnd = at < row->clientEnd ? row->clientEnd : row->serviceEnd;
        // With "ana" and "cut" stored as "anacut", the key "ac" is found at 2 and would end at 4,
        // past the client's end at 3, so the search resumes at 3.
        if (at + lowered.size() > nameEnd) {
            ++at;
            continue;
        }
        if (status == kOtherStatus || row->status == status)
            found.append(row - m_rows.cbegin());
        // Skips the rest of the row, so that a key found in both names lists it once.
        at = row->serviceEnd;
    }
    return found;
}

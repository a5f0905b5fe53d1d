/*
 * Holds the summaries and picks, filters and orders those of one tab. The work is done on
 * positions in m_summaries, because the same positions index the lower-cased lists; they become
 * pointers only at the end.
 */
#include "screens/clients/client_rows.h"

#include <algorithm>

void ClientDirectory::setSummaries(const QList<ClientSummaryModel> &summaries)
{
    // Clearing both lists marks them as out of date: lowerCase compares sizes only and would keep
    // old names for a new list of the same length.
    m_summaries = summaries;
    m_lowerNames.clear();
    m_lowerPhones.clear();
}

void ClientDirectory::lowerCase() const
{
    if (m_lowerNames.size() == m_summaries.size())
        return;
    m_lowerNames.reserve(m_summaries.size());
    m_lowerPhones.reserve(m_summaries.size());
    for (const ClientSummaryModel &summary : std::as_const(m_summaries)) {
        m_lowerNames.append(summary.clientName.toLower());
        m_lowerPhones.append(summary.clientPhone.toLower());
    }
}

QList<const ClientSummaryModel *> ClientDirectory::rows(ClientsTab tab, ClientSort sort, const QString &search) const
{
    if (tab == ClientsTab::Blacklist)
        return {};
    const QString needle = search.toLower();
    if (!needle.isEmpty() || sort == ClientSort::Name)
        lowerCase();
    QList<qsizetype> kept;
    kept.reserve(m_summaries.size());
    for (qsizetype i = 0; i < m_summaries.size(); ++i) {
        if (m_summaries.at(i).isWalkIn() != (tab == ClientsTab::WalkIn))
            continue;
        // The empty needle is tested first because the lower-cased lists may not be built then.
        if (!needle.isEmpty() && !m_lowerNames.at(i).contains(needle) && !m_lowerPhones.at(i).contains(needle))
            continue;
        kept.append(i);
    }
    // Each comparison is strict, so equal keys count as equal and the stable sort leaves them in
    // place.
    const auto order = [this, sort](qsizetype a, qsizetype b) {
        const ClientSummaryModel &x = m_summaries.at(a);
        const ClientSummaryModel &y = m_summaries.at(b);
        switch (sort) {
        case ClientSort::Revenue: return x.totalSpent > y.totalSpent;
        case ClientSort::Visits: return x.visitCount > y.visitCount;
        // The sides are swapped to put the latest visit first.
        case ClientSort::Recent: return y.lastVisit < x.lastVisit;
        case ClientSort::Name: break;
        }
        // Code-unit order: no collation, so accented letters come after "z".
        return m_lowerNames.at(a) < m_lowerNames.at(b);
    };
    std::stable_sort(kept.begin(), kept.end(), order);
    QList<const ClientSummaryModel *> result;
    result.reserve(kept.size());
    for (const qsizetype i : std::as_const(kept))
        result.append(&m_summaries.at(i));
    return result;
}

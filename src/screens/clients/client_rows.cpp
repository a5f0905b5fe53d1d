#include "screens/clients/client_rows.h"

#include <algorithm>

void ClientDirectory::setSummaries(const QList<ClientSummaryModel> &summaries)
{
    m_entries.clear();
    m_entries.reserve(summaries.size());
    for (const ClientSummaryModel &summary : summaries)
        m_entries.append({summary, summary.clientName.toLower(), summary.clientPhone.toLower()});
}

QList<ClientSummaryModel> ClientDirectory::rows(ClientsTab tab, ClientSort sort, const QString &search) const
{
    if (tab == ClientsTab::Blacklist)
        return {};
    const QString needle = search.toLower();
    QList<const Entry *> kept;
    kept.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        if (entry.summary.isWalkIn() != (tab == ClientsTab::WalkIn))
            continue;
        if (!needle.isEmpty() && !entry.lowerName.contains(needle) && !entry.lowerPhone.contains(needle))
            continue;
        kept.append(&entry);
    }
    const auto order = [sort](const Entry *a, const Entry *b) {
        switch (sort) {
        case ClientSort::Revenue: return a->summary.totalSpent > b->summary.totalSpent;
        case ClientSort::Visits: return a->summary.visitCount > b->summary.visitCount;
        case ClientSort::Recent: return b->summary.lastVisit < a->summary.lastVisit;
        case ClientSort::Name: break;
        }
        // Code-unit order: no collation, so accented letters come after "z".
        return a->lowerName < b->lowerName;
    };
    std::stable_sort(kept.begin(), kept.end(), order);
    QList<ClientSummaryModel> result;
    result.reserve(kept.size());
    for (const Entry *entry : kept)
        result.append(entry->summary);
    return result;
}

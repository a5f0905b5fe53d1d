#pragma once

#include "models/client_summary_model.h"

#include <QList>
#include <QString>

enum class ClientsTab { App, WalkIn, Blacklist };
enum class ClientSort { Revenue, Visits, Recent, Name };

// The period's summaries, kept with their lower-cased names and phones so that a search
// keystroke is one pass over them. Rows point into summaries(), which stays valid until the next
// setSummaries.
class ClientDirectory
{
public:
    void setSummaries(const QList<ClientSummaryModel> &summaries);
    const QList<ClientSummaryModel> &summaries() const { return m_summaries; }

    // The rows of a tab, sorted, then narrowed to the names or phones that hold the search text
    // as typed (lower-cased, not trimmed); a row's rank is its position plus one. Equal keys keep
    // the order of the summaries.
    QList<const ClientSummaryModel *> rows(ClientsTab tab, ClientSort sort, const QString &search) const;

private:
    QList<ClientSummaryModel> m_summaries;
    QList<QString> m_lowerNames;
    QList<QString> m_lowerPhones;
};

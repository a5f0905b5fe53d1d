#pragma once

#include "models/client_summary_model.h"

#include <QList>
#include <QString>

enum class ClientsTab { App, WalkIn, Blacklist };
enum class ClientSort { Revenue, Visits, Recent, Name };

// The period's summaries, with their lower-cased names and phones once a search or the sort by
// name needs them, so that a keystroke is one pass over them; a list that is only shown is not
// lower-cased. Rows point into summaries(), which stays valid until the next setSummaries.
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
    void lowerCase() const;

    QList<ClientSummaryModel> m_summaries;
    mutable QList<QString> m_lowerNames;
    mutable QList<QString> m_lowerPhones;
};

#pragma once

#include "models/client_summary_model.h"

#include <QList>
#include <QString>

enum class ClientsTab { App, WalkIn, Blacklist };
enum class ClientSort { Revenue, Visits, Recent, Name };

// The period's summaries, kept with their lower-cased name and phone so that a search keystroke
// is one pass over them.
class ClientDirectory
{
public:
    void setSummaries(const QList<ClientSummaryModel> &summaries);
    qsizetype size() const { return m_entries.size(); }

    // The rows of a tab, sorted, then narrowed to the names or phones that hold the search text
    // as typed (lower-cased, not trimmed); a row's rank is its position plus one. Equal keys keep
    // the order of the summaries.
    QList<ClientSummaryModel> rows(ClientsTab tab, ClientSort sort, const QString &search) const;

private:
    struct Entry
    {
        ClientSummaryModel summary;
        QString lowerName;
        QString lowerPhone;
    };
    QList<Entry> m_entries;
};

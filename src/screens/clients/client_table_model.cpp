/*
 * Feeds the table's view from pointers to summaries, keyed by their id, and keeps the list they
 * point into alive.
 */
#include "screens/clients/client_table_model.h"

ClientTableModel::ClientTableModel(QObject *parent)
    : KeyedListModel<const ClientSummaryModel *>([](const ClientSummaryModel *summary) { return summary->id; }, parent)
{}

// Copying a QList shares its buffer, so `rows` point into m_summaries too and outlive the caller's
// list. Changing m_summaries in place could detach it and break them.
void ClientTableModel::show(const QList<ClientSummaryModel> &summaries, QList<const ClientSummaryModel *> rows,
                            bool inPlace)
{
    // The rows shown so far point into the list before: it lives until they are replaced.
    const QList<ClientSummaryModel> before = std::exchange(m_summaries, summaries);
    // With no rows on show there is no place to keep, so a reset serves.
    if (inPlace && rowCount() > 0)
        update(std::move(rows));
    else
        reset(std::move(rows));
}

QVariant ClientTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return summary(index.row()).clientName;
    default: return {};
    }
}

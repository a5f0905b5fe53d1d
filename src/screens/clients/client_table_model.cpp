#include "screens/clients/client_table_model.h"

ClientTableModel::ClientTableModel(QObject *parent)
    : KeyedListModel<ClientSummaryModel>([](const ClientSummaryModel &summary) { return summary.id; }, parent)
{}

QVariant ClientTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ClientSummaryModel &summary = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return summary.clientName;
    default: return {};
    }
}

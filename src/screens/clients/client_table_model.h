#pragma once

#include "models/client_summary_model.h"
#include "widgets/keyed_list_model.h"

// The rows of the clients table, one summary each, in the order shown; a row's rank is its
// position plus one.
class ClientTableModel : public KeyedListModel<ClientSummaryModel>
{
public:
    explicit ClientTableModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

#pragma once

#include "models/client_summary_model.h"
#include "widgets/keyed_list_model.h"

// The rows of the clients table in the order shown, each pointing into the list of summaries
// the model was last given; a row's rank is its position plus one.
class ClientTableModel : public KeyedListModel<const ClientSummaryModel *>
{
public:
    explicit ClientTableModel(QObject *parent = nullptr);

    // `rows` point into `summaries`. In place keeps the view's place and selection; otherwise
    // the view starts again from its top.
    void show(const QList<ClientSummaryModel> &summaries, QList<const ClientSummaryModel *> rows, bool inPlace);
    const ClientSummaryModel &summary(int row) const { return *at(row); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ClientSummaryModel> m_summaries;
};

#pragma once

#include "models/order_model.h"
#include "widgets/record_rows.h"

#include <QAbstractListModel>

// The orders shown by the orders tab, one row each, in the order given.
class OrderListModel : public RecordRows<OrderModel, QAbstractListModel>
{
public:
    enum Role { LineCountRole = Qt::UserRole + 1 };

    explicit OrderListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

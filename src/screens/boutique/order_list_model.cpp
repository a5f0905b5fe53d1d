/*
 * Serves an order's client name and line count to the view, and gives the base class a function
 * that reads an order's id.
 */
#include "screens/boutique/order_list_model.h"

OrderListModel::OrderListModel(QObject *parent) : RecordRows([](const OrderModel &order) { return order.id; }, parent)
{}

QVariant OrderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OrderModel &order = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return order.clientName;
    case LineCountRole: return int(order.items.size());
    default: return {};
    }
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex &index) const
{
    // The selectable flag is left out, so rows can be edited but not selected.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

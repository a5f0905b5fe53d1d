#pragma once

#include "models/order_model.h"
#include "platform/state/async_value.h"
#include "screens/boutique/order_search.h"

#include <QList>
#include <QWidget>

class ListStates;
class OrderCardDelegate;
class OrderListModel;
class QComboBox;
class QLineEdit;
class QListView;
namespace state {
class Container;
}

// The shop's orders of a period, newest first, narrowed by a search over client names,
// phones and product names; one order card per order.
class OrdersTab : public QWidget
{
    Q_OBJECT
public:
    explicit OrdersTab(state::Container &container, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }

private:
    void showOrders(const state::AsyncValue<QList<OrderModel>> &orders);
    void applySearch();
    void choosePeriod(int index);
    void retranslate();

    state::Container &m_container;
    QList<OrderModel> m_orders;
    bool m_loading = true;
    bool m_failed = false;
    OrderListModel *m_model;
    OrderCardDelegate *m_delegate;
    QLineEdit *m_search;
    QComboBox *m_period;
    QListView *m_view;
    ListStates *m_states;
};

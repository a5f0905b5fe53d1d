#pragma once

#include "models/product_model.h"
#include "platform/state/async_value.h"

#include <QWidget>

class ListStates;
class ProductTableModel;
class QTableView;
class WriteGuard;
namespace state {
class Container;
}

// The shop's product table, live, with an edit and a delete action on each row.
class ProductsTab : public QWidget
{
    Q_OBJECT
public:
    explicit ProductsTab(state::Container &container, QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }

Q_SIGNALS:
    void editRequested(const ProductModel &product);

private:
    void showProducts(const state::AsyncValue<QList<ProductModel>> &products);
    void retranslate();
    void confirmDelete(const QString &productId);

    ProductTableModel *m_model;
    QTableView *m_view;
    ListStates *m_states;
    WriteGuard *m_guard;
};

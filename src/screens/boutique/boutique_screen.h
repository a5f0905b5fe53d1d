#pragma once

#include "models/product_model.h"

#include <QWidget>

#include <optional>

class OrdersTab;
class ProductsTab;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
namespace state {
class Container;
}

// The shop page: the product catalogue and the orders, in two tabs under a header whose
// button adds a product.
class BoutiqueScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BoutiqueScreen(state::Container &container, QWidget *parent = nullptr);

    // Opens the product dialog, for a new product when none is given. Opens nothing while the
    // salon is not known.
    void showProductForm(const std::optional<ProductModel> &product = std::nullopt);

private:
    void showTab(int index);
    void retranslate();

    state::Container &m_container;
    QLabel *m_title;
    QPushButton *m_addButton;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    ProductsTab *m_productsTab;
    OrdersTab *m_ordersTab = nullptr; // built on the first visit of its tab
};

#pragma once

#include "models/product_model.h"
#include "platform/state/async_value.h"

#include <QList>
#include <QWidget>

class QLabel;
namespace ui {
class Card;
}

// The stock page's summary of the online shop: how many products are on sale, how many of
// them are out of stock and how many are low. Takes no room while there is nothing to sum up.
class BoutiqueStockSection : public QWidget
{
    Q_OBJECT
public:
    explicit BoutiqueStockSection(QWidget *parent = nullptr);

    void setProducts(const state::AsyncValue<QList<ProductModel>> &products);
    void retranslate();

private:
    QList<ProductModel> m_products;
    bool m_shown = false;
    ui::Card *m_card;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_status;
    QLabel *m_hint;
};

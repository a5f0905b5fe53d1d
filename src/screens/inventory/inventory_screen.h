#pragma once

#include "models/inventory_model.h"
#include "models/product_model.h"
#include "models/salon_model.h"
#include "platform/state/async_value.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class BoutiqueStockSection;
class InventoryItemCard;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
namespace state {
class Container;
}

// The stock page: the salon's consumables, one card per item in a grid of three columns, and
// under them a summary of the online shop's stock.
class InventoryScreen : public QWidget
{
    Q_OBJECT
public:
    explicit InventoryScreen(state::Container &container, QWidget *parent = nullptr);

private:
    void showItems(const state::AsyncValue<QList<InventoryModel>> &items);
    void placeCards();
    void retranslate();
    void showAddItem();
    QString currency() const;

    state::Container &m_container;
    std::optional<SalonModel> m_salon;
    QList<InventoryModel> m_items;
    QString m_itemsError;
    QLabel *m_title;
    QPushButton *m_addButton;
    QStackedWidget *m_itemsArea;
    QLabel *m_errorText;
    QLabel *m_emptyText;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QHash<QString, QPointer<InventoryItemCard>> m_cards;
    QStringList m_placedIds; // the items in the order the grid holds their cards
    BoutiqueStockSection *m_shopSection;
};

#pragma once

#include "models/inventory_model.h"

#include <QWidget>

class QLabel;
class QToolButton;
class WriteGuard;
namespace ui {
class Card;
}

// One consumables item of the stock page: its badge, name, quantity against its minimum,
// its unit price, and the buttons that move the quantity up or down by one.
class InventoryItemCard : public QWidget
{
    Q_OBJECT
public:
    explicit InventoryItemCard(QWidget *parent = nullptr);

    void setItem(const InventoryModel &item, const QString &currency);
    const InventoryModel &item() const { return m_item; }
    void retranslate();

private:
    void move(int by);

    InventoryModel m_item;
    QString m_currency;
    ui::Card *m_card;
    QLabel *m_badge;
    QLabel *m_name;
    QLabel *m_quantity;
    QLabel *m_price;
    QToolButton *m_plus;
    QToolButton *m_minus;
    WriteGuard *m_guard;
};

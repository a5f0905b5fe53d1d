#pragma once

#include "models/inventory_model.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class WriteGuard;
namespace state {
class Container;
}

// The body of the stock page's add dialog: name, quantity, minimum and unit price, and the
// button that adds the item (one add at a time).
class InventoryItemForm : public QWidget
{
    Q_OBJECT
public:
    InventoryItemForm(state::Container &container, const QString &currency, QWidget *parent = nullptr);

    // The item the fields describe, for the salon given; category and unit in the language of
    // the moment.
    InventoryModel item(const QString &salonId) const;

private:
    void add();

    state::Container &m_container;
    QLineEdit *m_name;
    QLineEdit *m_quantity;
    QLineEdit *m_minimum;
    QLineEdit *m_price;
    QPushButton *m_add;
    WriteGuard *m_guard;
};

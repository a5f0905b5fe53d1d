#pragma once

#include "models/order_model.h"

#include <QColor>
#include <QList>
#include <QString>

// What an order card offers, and how it shows the order's status.
namespace order_actions {

enum class Action { Cancel, Confirm, HandOver, Return };

// In the order the card shows them.
QList<Action> offered(const OrderModel &order);

// The chip's text (French in every language) and colour.
QString statusText(const QString &status);
QColor statusColor(const QString &status);

// "Marquer récupérée" for an order collected at the salon, else "Marquer livrée".
QString handOverText(const OrderModel &order);
// The delivery row's icon.
QString deliveryIcon(const OrderModel &order);

} // namespace order_actions

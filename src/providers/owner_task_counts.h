#pragma once

#include "providers/owner_task.h"

#include "models/conversation_model.h"
#include "models/inventory_model.h"
#include "models/order_model.h"

#include <QList>

// The counts behind the dashboard's task cards and the list of tasks they make.
namespace OwnerTaskCounts {

qint64 unreadMessages(const QList<ConversationModel> &conversations);
// Pending orders; one to be paid by card counts only once paid.
qint64 pendingOrders(const QList<OrderModel> &orders);
// Orders for delivery that are confirmed, or pending and paid.
qint64 ordersToDeliver(const QList<OrderModel> &orders);
// Items at or below their minimum quantity.
qint64 lowStock(const QList<InventoryModel> &items);

struct Counts
{
    qint64 unreadMessages = 0;
    qint64 pendingOrders = 0;
    qint64 ordersToDeliver = 0;
    qint64 pendingRewards = 0;
    qint64 lowStock = 0;
};

// The tasks whose count is above 0, by priority; equal priorities keep the order of Counts.
QList<OwnerTask> tasks(const Counts &counts);

} // namespace OwnerTaskCounts

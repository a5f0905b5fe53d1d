/*
 * Reduces the owner's conversations, orders and stock to one number per kind of work, then turns
 * those numbers into the sorted task list. The functions keep no state and depend only on their
 * arguments, so empty lists give 0 and all-zero counts give no tasks.
 */
#include "providers/owner_task_counts.h"

#include <algorithm>

namespace OwnerTaskCounts {

qint64 unreadMessages(const QList<ConversationModel> &conversations)
{
    qint64 unread = 0;
    // Sums unread messages, not conversations: two conversations with 2 and 3 unread give 5.
    for (const ConversationModel &conversation : conversations)
        unread += conversation.unreadByOwner;
    return unread;
}

qint64 pendingOrders(const QList<OrderModel> &orders)
{
    return std::count_if(orders.cbegin(), orders.cend(), [](const OrderModel &order) {
        return order.status == QLatin1String("pending")
            && (order.paymentMethod != QLatin1String("card") || order.paymentStatus == QStringLiteral("paid"));
    });
}

qint64 ordersToDeliver(const QList<OrderModel> &orders)
{
    // This overlaps with pendingOrders: a pending delivery order paid by card is counted in both.
    return std::count_if(orders.cbegin(), orders.cend(), [](const OrderModel &order) {
        const bool confirmed = order.status == QLatin1String("confirmed");
        const bool pendingAndPaid =
            order.status == QLatin1String("pending") && order.paymentStatus == QStringLiteral("paid");
        return order.deliveryMethod == QLatin1String("delivery") && (confirmed || pendingAndPaid);
    });
}

qint64 lowStock(const QList<InventoryModel> &items)
{
    return std::count_if(items.cbegin(), items.cend(),
                         [](const InventoryModel &item) { return item.quantity <= item.minQuantity; });
}

QList<OwnerTask> tasks(const Counts &counts)
{
    // For equal priorities the order of these rows decides the order of the result, so pending
    // orders come before deliveries.
    const OwnerTask candidates[] = {
        {OwnerTaskType::messages, counts.unreadMessages, 1},
        {OwnerTaskType::pendingOrders, counts.pendingOrders, 2},
        {OwnerTaskType::ordersToDeliver, counts.ordersToDeliver, 2},
        {OwnerTaskType::pendingRewards, counts.pendingRewards, 5},
        {OwnerTaskType::lowStock, counts.lowStock, 6},
    };
    QList<OwnerTask> result;
    for (const OwnerTask &task : candidates) {
        if (task.count > 0)
            result.append(task);
    }
    // The sort must be stable to keep that order. Counts of 3 pending orders, 1 delivery and 2
    // low-stock items give the tasks in exactly that sequence.
    std::stable_sort(result.begin(), result.end(),
                     [](const OwnerTask &a, const OwnerTask &b) { return a.priority < b.priority; });
    return result;
}

} // namespace OwnerTaskCounts

/*
 * Derives the dashboard's task list in two steps: each kind of work has its own count cell, and
 * the task cell watches those counts instead of the lists behind them. Messages, orders and stock
 * reuse the owner's live list cells, while pending rewards open a query of their own.
 */
#include "providers/owner_tasks_provider.h"

#include "providers/owner_providers.h"
#include "providers/owner_task_counts.h"
#include "providers/shared_services.h"
#include "providers/single_value_stream.h"

#include "services/database_service.h"

namespace providers_detail {

qint64 buildUnreadMessagesCount(state::Ref &ref)
{
    return OwnerTaskCounts::unreadMessages(
        ref.watchValue(ownerConversationsProvider).value_or(QList<ConversationModel>()));
}

qint64 buildPendingOrdersCount(state::Ref &ref)
{
    return OwnerTaskCounts::pendingOrders(ref.watchValue(ownerOrdersProvider).value_or(QList<OrderModel>()));
}

qint64 buildOrdersToDeliverCount(state::Ref &ref)
{
    // Reads the same orders cell as the pending count, so both figures come from one query.
    return OwnerTaskCounts::ordersToDeliver(ref.watchValue(ownerOrdersProvider).value_or(QList<OrderModel>()));
}

Stream<qint64> buildPendingRewardsCount(state::Ref &ref)
{
    const std::optional<SalonModel> salon = watchSalon(ref);
    if (!salon)
        return singleValueStream<qint64>(0);
    // Maps each delivered list to its size, so the cell holds a number and not the rewards
    // themselves.
    return databaseService().getPendingReviewRewards(salon->id).map(
        [](const QList<ReviewRewardModel> &rewards) { return qint64(rewards.size()); });
}

qint64 buildLowStockCount(state::Ref &ref)
{
    return OwnerTaskCounts::lowStock(ref.watchValue(ownerInventoryProvider).value_or(QList<InventoryModel>()));
}

QList<OwnerTask> buildOwnerTasks(state::Ref &ref)
{
    OwnerTaskCounts::Counts counts;
    counts.unreadMessages = ref.watch(unreadMessagesCountProvider);
    counts.pendingOrders = ref.watch(pendingOrdersCountProvider);
    counts.ordersToDeliver = ref.watch(ordersToDeliverCountProvider);
    // The only count fed directly by a stream, so it may have no value yet; it then counts as 0
    // and the other tasks can already be listed.
    counts.pendingRewards = ref.watchValue(pendingRewardsCountProvider).value_or(0);
    counts.lowStock = ref.watch(lowStockCountProvider);
    return OwnerTaskCounts::tasks(counts);
}

} // namespace providers_detail

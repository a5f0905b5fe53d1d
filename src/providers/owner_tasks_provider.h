#pragma once

#include "providers/owner_task.h"

#include "platform/state/cells.h"
#include "platform/stream.h"

#include <QList>

namespace providers_detail {
qint64 buildUnreadMessagesCount(state::Ref &ref);
qint64 buildPendingOrdersCount(state::Ref &ref);
qint64 buildOrdersToDeliverCount(state::Ref &ref);
Stream<qint64> buildPendingRewardsCount(state::Ref &ref);
qint64 buildLowStockCount(state::Ref &ref);
QList<OwnerTask> buildOwnerTasks(state::Ref &ref);
} // namespace providers_detail

// A list that has not arrived yet counts as empty.
inline const state::Provider<qint64> unreadMessagesCountProvider{&providers_detail::buildUnreadMessagesCount};
// Pending orders, those to be paid by card only once paid.
inline const state::Provider<qint64> pendingOrdersCountProvider{&providers_detail::buildPendingOrdersCount};
// Orders for delivery that are confirmed, or pending and paid.
inline const state::Provider<qint64> ordersToDeliverCountProvider{&providers_detail::buildOrdersToDeliverCount};
inline const state::StreamProvider<qint64> pendingRewardsCountProvider{&providers_detail::buildPendingRewardsCount};
// Stock items at or below their minimum quantity.
inline const state::Provider<qint64> lowStockCountProvider{&providers_detail::buildLowStockCount};

// The tasks whose count is above 0, by priority.
inline const state::Provider<QList<OwnerTask>> ownerTasksProvider{&providers_detail::buildOwnerTasks};

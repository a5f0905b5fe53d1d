#pragma once

#include <QString>

// A kind of work waiting for the owner on the dashboard.
enum class OwnerTaskType { messages, pendingOrders, ordersToDeliver, pendingRewards, lowStock };

// "OwnerTaskType.messages" and so on.
QString textForm(OwnerTaskType type);

struct OwnerTask
{
    OwnerTaskType type;
    qint64 count = 0; // above 0
    int priority = 0; // lower first

    bool operator==(const OwnerTask &) const = default;
};

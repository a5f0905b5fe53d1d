/*
 * Maps each task kind to a fixed text made of the type name, a dot and the enumerator name.
 */
#include "providers/owner_task.h"

QString textForm(OwnerTaskType type)
{
    switch (type) {
    case OwnerTaskType::messages: return QStringLiteral("OwnerTaskType.messages");
    case OwnerTaskType::pendingOrders: return QStringLiteral("OwnerTaskType.pendingOrders");
    case OwnerTaskType::ordersToDeliver: return QStringLiteral("OwnerTaskType.ordersToDeliver");
    case OwnerTaskType::pendingRewards: return QStringLiteral("OwnerTaskType.pendingRewards");
    case OwnerTaskType::lowStock: return QStringLiteral("OwnerTaskType.lowStock");
    }
    // Reached only by a value outside the enumerators; it gives a null QString.
    return {};
}
